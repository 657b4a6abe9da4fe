// A Burger Diner player who only taps, at every station of "City1GamePlay", as
// a person would: coins, the dishes seated customers want (burgers with their
// toppings, hot dogs, colas and iced colas, fries, milkshakes, cupcakes), the
// lesson on screen by the object its step waits for, the special customers'
// panels, burnt parts and unwanted plates into the bin. One tap per move.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kitchen/coin_tap.hpp"
#include "kitchen/cooking_script.hpp"
#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/ingredient_detail.hpp"
#include "kitchen/order_manager.hpp"
#include "kitchen/product_manager.hpp"
#include "kitchen/tap_ingredient.hpp"
#include "kitchen/tap_ingredients_raw.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "kitchen/topping.hpp"
#include "platform/core/engine.hpp"
#include "platform/headless/test_driver.hpp"
#include "world_run.hpp"

namespace scenario_tests {

using Parts = std::set<fk::KitchenItemId>;

// The Burger Diner's part ids.
namespace diner {
inline constexpr fk::KitchenItemId Patty = 2, Bun = 3, Cola = 6, Fries = 10, Sausage = 12, HotDogBun = 13,
                                   Cupcake = 17, Milkshake = 24, Ice = 27;
}

// A holder group: the holders a dish of one kind is made on, and the part
// that tells its dishes.
struct HolderKind {
    const char* name;
    fk::KitchenItemId base;
    std::vector<eng::Object*> holders;  // in use, in the order the stations try them
};

struct DinerPlayer : TapPlayer {
    eng::TestDriver& d;
    int taps = 0;

    explicit DinerPlayer(eng::TestDriver& driver) : d(driver) {}

    fk::_GameManager* gm() const { return eng::findFirst<fk::_GameManager>(); }
    fk::_GamePlayTutorial* tutorial() const { return fk::_GamePlayTutorial::current(); }

    static Parts partsOf(const fk::OrderManager& h) {
        Parts out;
        for (const auto& item : h.Ingredients)
            if (item) out.insert(item->Id());
        return out;
    }
    static Parts partsOf(const fk::_ProductManager& dish) {
        Parts out;
        for (const auto& part : dish.Ingredients)
            if (part) out.insert(part->Id());
        return out;
    }

    // Objects of the scene named so, anywhere.
    static eng::Object* named(const std::string& name) {
        std::function<eng::Object*(eng::Object*)> walk = [&](eng::Object* o) -> eng::Object* {
            if (o->name() == name) return o;
            for (size_t i = 0; i < o->childCount(); ++i)
                if (eng::Object* f = walk(o->child(i))) return f;
            return nullptr;
        };
        eng::Scene* scene = eng::engine().scenes().active();
        for (eng::Object* root : scene ? scene->roots() : std::vector<eng::Object*>{})
            if (eng::Object* f = walk(root)) return f;
        return nullptr;
    }

    bool tap(eng::Object* o) {
        ++taps;
        return d.tap(o->path());
    }
    bool doubleTap(eng::Object* o) {
        ++binned;
        d.tap(o->path());
        d.tap(o->path());
        return true;
    }

    // The seated customers, in the order they reached their seats.
    std::vector<fk::_CustomerOrderController*> seated() const {
        std::vector<fk::_CustomerOrderController*> out;
        if (fk::_GameManager* g = gm())
            for (auto& ref : g->Activecustomers)
                if (ref && ref->isOnSeat && !ref->isleaving && ref->order) out.push_back(ref.get());
        return out;
    }

    struct Wanted {
        Parts parts;
        fk::_CustomerOrderController* customer;
    };
    std::vector<Wanted> wanted() const {
        std::vector<Wanted> out;
        for (auto* c : seated())
            for (int k = 0; k < c->currentOrders && k < 3 && k < static_cast<int>(c->order->orders.size()); ++k)
                if (!c->served[static_cast<size_t>(k)] && c->order->orders[static_cast<size_t>(k)])
                    out.push_back({partsOf(*c->order->orders[static_cast<size_t>(k)]), c});
        return out;
    }

    static bool usable(eng::Object* h) {
        auto* m = h ? h->get<fk::OrderManager>() : nullptr;
        return m && h->activeInHierarchy() && m->acceptsItems();
    }

    std::vector<HolderKind> kinds() const {
        std::vector<HolderKind> out = {{"burger", diner::Patty, {}},      {"hot dog", diner::Sausage, {}},
                                       {"cup", diner::Cola, {}},          {"fries", diner::Fries, {}},
                                       {"shake", diner::Milkshake, {}}};
        auto add = [&](size_t kind, const std::string& path) {
            if (eng::Object* h = d.find(path); h && h->activeInHierarchy()) out[kind].holders.push_back(h);
        };
        for (int i = 1; i <= 4; ++i) add(0, "/Plates/P" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) add(1, "/HotDogBasket/T" + std::to_string(i));
        for (int g = 0; g <= 3; ++g)
            for (int i = 1; i <= 3; ++i) add(2, "/ColaMachine/L" + std::to_string(g) + "/C" + std::to_string(i));
        for (const char* box : {"F1", "F2", "F3", "F4"})
            if (eng::Object* h = named(box); h && h->activeInHierarchy() && h->get<fk::OrderManager>())
                out[3].holders.push_back(h);
        for (const char* cup : {"M1", "M2"})
            if (eng::Object* h = named(cup); h && h->activeInHierarchy() && h->get<fk::OrderManager>())
                out[4].holders.push_back(h);
        return out;
    }

    // Which dish each holder of a kind is being made for (null: none wants it).
    std::map<eng::Object*, const Wanted*> plan(const HolderKind& kind, const std::vector<Wanted>& all,
                                               std::vector<const Wanted*>& open) const {
        std::vector<const Wanted*> dishes;
        for (const Wanted& w : all)
            if (w.parts.count(kind.base)) dishes.push_back(&w);
        std::map<eng::Object*, const Wanted*> out;
        for (eng::Object* h : kind.holders) {
            auto* m = h->get<fk::OrderManager>();
            if (!m->acceptsItems() || m->Ingredients.empty()) continue;
            Parts on = partsOf(*m);
            auto fits = [&](const Wanted* w) { return std::includes(w->parts.begin(), w->parts.end(), on.begin(), on.end()); };
            auto it = std::find_if(dishes.begin(), dishes.end(), [&](const Wanted* w) { return w->parts == on; });
            if (it == dishes.end()) it = std::find_if(dishes.begin(), dishes.end(), fits);
            out[h] = it == dishes.end() ? nullptr : *it;
            if (it != dishes.end()) dishes.erase(it);
        }
        open = dishes;
        return out;
    }

    // Slot items (cooking, cooked or burnt) under a holder group.
    std::vector<fk::_CookingScript*> slotItems(const std::string& group) const {
        std::vector<fk::_CookingScript*> out;
        eng::Object* g = d.find(group);
        for (size_t i = 0; g && i < g->childCount(); ++i) {
            eng::Object* slot = g->child(i);
            for (size_t k = 0; k < slot->childCount(); ++k)
                if (auto* item = slot->child(k)->get<fk::_CookingScript>(); item && !slot->child(k)->destroyPending())
                    out.push_back(item);
        }
        return out;
    }

    eng::Object* coin() const {
        for (fk::coinTap* c : eng::findAll<fk::coinTap>())
            if (!c->tapped && !c->object().destroyPending() && c->object().activeInHierarchy()) return &c->object();
        return nullptr;
    }

    eng::Object* dessertFor() const {
        bool wants = false;
        for (auto* c : seated()) wants = wants || (c->cupcakePopup && c->cupcakePopup->activeSelf());
        if (!wants) return nullptr;
        eng::Object* tray = named("CupcakeTray");
        std::function<eng::Object*(eng::Object*)> walk = [&](eng::Object* o) -> eng::Object* {
            if (auto* item = o->get<fk::_IngredientDetail>(); item && item->Id() == diner::Cupcake && !o->destroyPending() &&
                                                                 o->activeInHierarchy())
                return o;
            for (size_t i = 0; i < o->childCount(); ++i)
                if (eng::Object* f = walk(o->child(i))) return f;
            return nullptr;
        };
        return tray && tray->activeInHierarchy() ? walk(tray) : nullptr;
    }

    // A machine ready for a batch (the fryer, the shake mixer), by its object name.
    eng::Object* machine(const char* name) const {
        eng::Object* m = named(name);
        return m && m->activeInHierarchy() ? m : nullptr;
    }

    // ---- lessons ----

    // The tap the shown lesson step waits for; false when it waits for time.
    bool lessonMove(fk::_GamePlayTutorial& t) {
        const int id = t.CurrentTutorialId, step = t.GetCurrentSequenceCount();
        if (t.timedStep(id, step)) return false;
        eng::Object* by = t.advancerOf(id, step);
        if (!by) return false;
        const std::string name = by->name();
        if (name == "Seats") {
            eng::Object* c = coin();
            return c ? tap(c) : false;
        }
        if (name == "Dustbin") {
            for (const char* group : {"/PattyBox/GrillSlots", "/SausageBox/SausageSlots"})
                for (auto* item : slotItems(group))
                    if (item->isburn) return doubleTap(&item->object());
            return false;
        }
        if (name == "GrillSlots" || name == "SausageSlots") {
            for (auto* item : slotItems(by->path()))
                if (item->isCooked && !item->isburn) return tap(&item->object());
            return false;
        }
        if (name == "W1") {  // into the warmer: a sausage cooked while no tray has a bun
            auto items = slotItems("/SausageBox/SausageSlots");
            for (auto* item : items)
                if (item->isCooked && !item->isburn) return tap(&item->object());
            return items.empty() ? tap(d.find("/SausageBox")) : false;
        }
        if (name == "ColaMachine") {
            for (const auto& kind : kinds())
                if (kind.base == diner::Cola)
                    for (eng::Object* h : kind.holders)
                        if (!h->get<fk::OrderManager>()->Ingredients.empty()) return tap(h);
            return false;
        }
        if (name == "Fryer" || name == "ShakeMixer") return machineReady(by) ? tap(by) : false;
        if (name == "CupcakeTray") {
            eng::Object* dessert = dessertFor();
            return dessert ? tap(dessert) : false;
        }
        if (auto* h = by->get<fk::OrderManager>()) return h->Ingredients.empty() ? false : tap(by);
        return tap(by);
    }

    // ---- one move ----

    bool move() override {
        fk::_GameManager* g = gm();
        if (!g || g->EndGame) return false;
        // A special customer's introduction waits for its close button.
        for (const auto& panel : g->SpTutorial)
            if (panel && panel->activeInHierarchy())
                if (eng::Object* close = panel->child(panel->childCount() - 1)) return tap(close);
        if (eng::Object* c = coin()) return tap(c);

        if (fk::_GamePlayTutorial* t = tutorial(); t && t->_IsTutorialPhaseActive) {
            if (t->currentPref == fk::_GamePlayTutorial::kNoPref) return false;  // its first step is still to come
            lessonsShown.insert(t->currentPref);
            return lessonMove(*t);
        }

        const std::vector<Wanted> all = wanted();
        const std::vector<HolderKind> groups = kinds();

        // Serve what is ready.
        for (const auto& kind : groups)
            for (eng::Object* h : kind.holders) {
                auto* m = h->get<fk::OrderManager>();
                if (!m->acceptsItems() || m->Ingredients.empty()) continue;
                Parts on = partsOf(*m);
                for (const Wanted& w : all)
                    if (w.parts == on) return tap(h);
            }
        if (eng::Object* dessert = dessertFor()) return tap(dessert);

        // Burnt parts go into the bin.
        for (const char* group : {"/PattyBox/GrillSlots", "/SausageBox/SausageSlots"})
            for (auto* item : slotItems(group))
                if (item->isburn) return doubleTap(&item->object());

        std::map<fk::KitchenItemId, std::map<eng::Object*, const Wanted*>> plans;
        std::map<fk::KitchenItemId, std::vector<const Wanted*>> open;
        for (const auto& kind : groups) plans[kind.base] = plan(kind, all, open[kind.base]);

        // Cooked patties and sausages onto the plates and trays waiting for them.
        auto waitingFor = [&](fk::KitchenItemId base, fk::KitchenItemId bun, fk::KitchenItemId part) {
            int n = 0;
            for (const auto& [h, w] : plans[base]) {
                Parts on = partsOf(*h->get<fk::OrderManager>());
                n += on.count(bun) && !on.count(part) && w;
            }
            return n;
        };
        const int pattyWanted = waitingFor(diner::Patty, diner::Bun, diner::Patty);
        const int sausageWanted = waitingFor(diner::Sausage, diner::HotDogBun, diner::Sausage);
        auto patties = slotItems("/PattyBox/GrillSlots");
        auto sausages = slotItems("/SausageBox/SausageSlots");
        auto warm = slotItems("/SausageBox/Warmer");
        for (auto* item : patties)
            if (item->isCooked && !item->isburn && pattyWanted > 0) return tap(&item->object());
        for (auto* item : warm)
            if (sausageWanted > 0) return tap(&item->object());
        for (auto* item : sausages)
            if (item->isCooked && !item->isburn && (sausageWanted > 0 || !warmerFull())) return tap(&item->object());

        // Toppings: only onto the holder the topping would land on, and only when its dish wants it.
        for (fk::_Topping* topping : eng::findAll<fk::_Topping>()) {
            eng::Object* bowl = topping->object().parent();
            if (!bowl || !bowl->activeInHierarchy() || !topping->prefabObj) continue;
            auto* part = topping->prefabObj->get<fk::_IngredientDetail>();
            auto* needs = topping->compulsaryItem.get();
            if (!part || !needs) continue;
            for (auto& binRef : topping->bin) {
                fk::OrderManager* plate = binRef.get();
                if (!plate || !plate->object().activeInHierarchy()) continue;
                if (plate->SearchIngredient(part->Id()) || !plate->SearchIngredient(needs->Id())) continue;
                // The first plate the topping would go to.
                const Wanted* w = nullptr;
                for (auto& [base, p] : plans)
                    if (auto it = p.find(&plate->object()); it != p.end()) w = it->second;
                if (w && w->parts.count(part->Id()) && plate->acceptsItems()) return tap(&topping->object());
                break;
            }
        }

        // Bases for the dishes that have no holder yet.
        auto freeHolder = [&](fk::KitchenItemId base) {
            for (const auto& kind : groups)
                if (kind.base == base)
                    for (eng::Object* h : kind.holders)
                        if (usable(h) && h->get<fk::OrderManager>()->Ingredients.empty()) return true;
            return false;
        };
        if (!open[diner::Patty].empty() && freeHolder(diner::Patty)) return tap(d.find("/BunBasket"));
        if (!open[diner::Sausage].empty() && freeHolder(diner::Sausage)) return tap(d.find("/HotDogBasket"));
        int cookingPatties = 0, cookingSausages = static_cast<int>(warm.size());
        for (auto* item : patties) cookingPatties += !item->isburn;
        for (auto* item : sausages) cookingSausages += !item->isburn;
        if (pattyWanted > cookingPatties && freeSlot("/PattyBox/GrillSlots")) return tap(d.find("/PattyBox"));
        if (sausageWanted > cookingSausages && freeSlot("/SausageBox/SausageSlots")) return tap(d.find("/SausageBox"));
        for (auto [base, machineName] : {std::pair{diner::Fries, "Fryer"}, std::pair{diner::Milkshake, "ShakeMixer"}})
            if (!open[base].empty() && freeHolder(base))
                if (eng::Object* m = machine(machineName); m && machineReady(m)) return tap(m);

        // A holder that nobody wants blocks its station: into the bin.
        for (const auto& kind : groups)
            for (eng::Object* h : kind.holders) {
                auto* m = h->get<fk::OrderManager>();
                if (!m->acceptsItems() || m->Ingredients.empty()) continue;
                if (plans[kind.base][h] == nullptr && !open[kind.base].empty() && !freeHolder(kind.base))
                    return doubleTap(h);
            }
        return false;
    }

    bool freeSlot(const std::string& group) const {
        eng::Object* g = d.find(group);
        for (size_t i = 0; g && i < g->childCount(); ++i) {
            eng::Object* slot = g->child(i);
            auto* holder = slot->get<fk::HolderScript>();
            if (holder && slot->activeInHierarchy() && !holder->isFull) return true;
        }
        return false;
    }
    bool warmerFull() const {
        eng::Object* g = d.find("/SausageBox/Warmer");
        for (size_t i = 0; g && i < g->childCount(); ++i) {
            eng::Object* slot = g->child(i);
            auto* holder = slot->get<fk::HolderScript>();
            if (holder && slot->activeInHierarchy() && !holder->isFull) return false;
        }
        return true;
    }
    // A batch machine is ready when it is not working (its timer is hidden).
    static bool machineReady(eng::Object* m);
};

}  // namespace scenario_tests

namespace scenario_tests {
inline bool DinerPlayer::machineReady(eng::Object* m) {
    auto* machine = m->get<fk::_TapMachineScript>();
    return machine && machine->machineOn;
}
}  // namespace scenario_tests
