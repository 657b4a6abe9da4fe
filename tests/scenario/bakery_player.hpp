// A Sweet Bakery player who only taps, at every station of "City4GamePlay", as
// a person would: coins, the dishes seated customers want (cakes from tin and
// batter through the oven onto a plate with their toppings, croissants,
// donuts, coffees and hot chocolates with theirs, cupcakes), the lesson on
// screen by the object its step waits for, burnt cakes and unwanted holders
// into the bin. One tap per move. The diner player's helpers (seated customers,
// their unserved dishes, coins, desserts, lessons) serve here unchanged.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "diner_player.hpp"
#include "kitchen/auto_fill_machine.hpp"
#include "kitchen/food_maker.hpp"
#include "kitchen/worlds/bakery_order_manager.hpp"

namespace scenario_tests {

// The Sweet Bakery's part ids.
namespace bakery {
inline constexpr fk::KitchenItemId BurntCake = 1, Croissant = 2, Coffee = 5, Tin = 7, Crust = 9, Donut = 15,
                                   HotChocolate = 22;
}

struct BakeryPlayer : DinerPlayer {
    explicit BakeryPlayer(eng::TestDriver& driver) : DinerPlayer(driver) {}

    std::vector<eng::Object*> shown(const std::string& prefix, int n, int from = 1) const {
        std::vector<eng::Object*> out;
        for (int i = from; i < from + n; ++i)
            if (eng::Object* h = d.find(prefix + std::to_string(i)); h && h->activeInHierarchy()) out.push_back(h);
        return out;
    }
    std::vector<eng::Object*> rawTrays() const { return shown("/RawTrays/R", 3); }
    std::vector<eng::Object*> ovenTrays() const {
        std::vector<eng::Object*> out;
        for (int i = 1; i <= 3; ++i)
            if (eng::Object* h = d.find("/Ovens/O" + std::to_string(i) + "/Tray"); h && h->activeInHierarchy()) out.push_back(h);
        return out;
    }
    std::vector<eng::Object*> cups(const std::string& station) const {
        std::vector<eng::Object*> out;
        for (int g = 0; g < 4; ++g)
            for (int i = 1; i <= 3; ++i)
                if (eng::Object* h = d.find(station + "/L" + std::to_string(g) + "/C" + std::to_string(i));
                    h && h->activeInHierarchy())
                    out.push_back(h);
        return out;
    }

    // The holders of each kind of dish.
    std::vector<HolderKind> bakeryKinds() const {
        std::vector<HolderKind> out = {{"cake", bakery::Tin, {}},
                                       {"croissant", bakery::Croissant, shown("/BreadOven/BK", 4)},
                                       {"donut", bakery::Donut, shown("/DonutBox/DP", 4)},
                                       {"coffee", bakery::Coffee, cups("/CoffeeMachine")},
                                       {"cocoa", bakery::HotChocolate, cups("/CocoaPot")}};
        // The cakes furthest on claim their dishes first.
        for (auto* h : shown("/CakePlates/K", 4)) out[0].holders.push_back(h);
        for (auto* h : ovenTrays()) out[0].holders.push_back(h);
        for (auto* h : rawTrays()) out[0].holders.push_back(h);
        return out;
    }

    static fk::OrderManager& om(eng::Object* h) { return *h->get<fk::OrderManager>(); }
    static fk::_FoodMaker* ovenOf(eng::Object* tray) {
        return tray->parent() ? tray->parent()->get<fk::_FoodMaker>() : nullptr;
    }
    // An oven tray whose goods can be taken out (baked, or burnt).
    static bool outOfOven(eng::Object* tray) {
        fk::_FoodMaker* oven = ovenOf(tray);
        return oven && oven->isCooked && !om(tray).Ingredients.empty();
    }
    bool freeIn(const std::vector<eng::Object*>& holders) const {
        for (eng::Object* h : holders)
            if (usable(h) && om(h).Ingredients.empty() && om(h).isEmpty) return true;
        return false;
    }

    // The holder a topping would put its part on now (its own choice), or null.
    static fk::OrderManager* landsOn(fk::_Topping& t) {
        auto* part = t.prefabObj ? t.prefabObj->get<fk::_IngredientDetail>() : nullptr;
        if (!part) return nullptr;
        for (auto& ref : t.bin) {
            fk::OrderManager* plate = ref.get();
            if (!plate || !plate->object().activeInHierarchy() || plate->SearchIngredient(part->Id())) continue;
            if (t.hasCompulsaryItem && t.compulsaryItem && !plate->SearchIngredient(t.compulsaryItem->Id())) continue;
            if (t.hasEnemyItem) {
                bool enemy = false;
                if (t.MORE_THAN_ONE_ENEMY) {
                    for (auto& e : t.EnemyItems) enemy = enemy || (e && plate->SearchIngredient(e->Id()));
                } else {
                    enemy = t.EnemyItem && plate->SearchIngredient(t.EnemyItem->Id());
                }
                if (enemy) continue;
            }
            return plate;
        }
        return nullptr;
    }

    bool lessonMove(fk::_GamePlayTutorial& t) override {
        eng::Object* by = lessonTarget(t);
        if (!by) return false;
        if (by->name() == "Seats") return tapIf(coin());
        if (by->get<fk::_FoodMaker>() || by->get<fk::_AutoFillMachine>()) return false;  // it acts by itself
        if (by->get<fk::_TapMachineScript>()) return machineReady(by) ? tap(by) : false;
        if (auto* h = by->get<fk::OrderManager>()) {
            if (h->Ingredients.empty()) return false;
            if (ovenOf(by) && !outOfOven(by)) return false;
            return tap(by);
        }
        return tap(by);
    }

    bool move() override {
        fk::_GameManager* g = gm();
        if (!g || g->EndGame) return false;
        if (eng::Object* c = coin()) return tap(c);
        if (auto lesson = lessonTurn()) return *lesson;

        const std::vector<Wanted> all = wanted();
        const std::vector<HolderKind> groups = bakeryKinds();
        const auto& cake = groups[0];

        // Serve what is ready.
        for (const auto& kind : groups)
            for (eng::Object* h : kind.holders) {
                if (ovenOf(h) && !outOfOven(h)) continue;
                if (readyToServe(h, all)) return tap(h);
            }
        if (eng::Object* dessert = dessertFor()) return tap(dessert);

        // Burnt cakes: out of the oven onto a free plate, and into the bin from there.
        for (eng::Object* h : cake.holders) {
            auto& m = om(h);
            if (!m.acceptsItems() || !m.SearchIngredient(bakery::BurntCake)) continue;
            if (ovenOf(h) && freeIn(shown("/CakePlates/K", 4))) return tap(h);
            return doubleTap(h);
        }

        Plans plans;
        std::map<fk::KitchenItemId, std::vector<const Wanted*>> open;
        for (const auto& kind : groups) plans[kind.base] = plan(kind, all, open[kind.base]);
        auto planned = [&](eng::Object* h) { return plannedFor(plans, h); };

        // A baked cake that still wants a topping goes onto a plate.
        for (eng::Object* h : ovenTrays())
            if (outOfOven(h) && om(h).acceptsItems() && planned(h) && freeIn(shown("/CakePlates/K", 4))) return tap(h);

        // Toppings and batters, onto the holder the topping would land on, when its dish wants it.
        for (fk::_Topping* topping : eng::findAll<fk::_Topping>()) {
            eng::Object* bowl = topping->object().parent();
            if (!bowl || !bowl->activeInHierarchy() || !topping->prefabObj) continue;
            auto* part = topping->prefabObj->get<fk::_IngredientDetail>();
            fk::OrderManager* plate = landsOn(*topping);
            if (!part || !plate || !plate->acceptsItems()) continue;
            const Wanted* w = planned(&plate->object());
            if (w && w->parts.count(part->Id())) return tap(&topping->object());
        }

        // A tin with its batter goes into a free oven.
        for (eng::Object* h : rawTrays())
            if (om(h).acceptsItems() && om(h).Ingredients.size() > 1 && planned(h) && freeIn(ovenTrays())) return tap(h);

        // Bases for the dishes that have no holder yet.
        if (!open[bakery::Tin].empty() && freeIn(rawTrays())) return tap(d.find("/TinStack"));
        if (!open[bakery::Donut].empty() && freeIn(groups[2].holders)) return tap(d.find("/DonutBox"));
        if (!open[bakery::Croissant].empty() && freeIn(groups[1].holders))
            if (eng::Object* m = machine("BreadOven"); m && machineReady(m)) return tap(m);

        // A holder that nobody wants blocks its station: into the bin.
        for (const auto& kind : groups)
            for (eng::Object* h : kind.holders) {
                auto& m = om(h);
                if (!m.acceptsItems() || m.Ingredients.empty() || (ovenOf(h) && !outOfOven(h))) continue;
                if (plans[kind.base][h] != nullptr || open[kind.base].empty()) continue;
                bool blocked = kind.base == bakery::Tin ? !freeIn(rawTrays()) || !freeIn(shown("/CakePlates/K", 4))
                                                         : !freeIn(kind.holders);
                if (blocked) return doubleTap(h);
            }
        return false;
    }
};

}  // namespace scenario_tests
