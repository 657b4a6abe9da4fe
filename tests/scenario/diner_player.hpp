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
#include <optional>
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
    // A tap on `o` when there is one.
    bool tapIf(eng::Object* o) { return o ? tap(o) : false; }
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

    // A holder whose parts are exactly a dish a seated customer wants.
    static bool readyToServe(eng::Object* h, const std::vector<Wanted>& all) {
        auto* m = h->get<fk::OrderManager>();
        if (!m->acceptsItems() || m->Ingredients.empty()) return false;
        Parts on = partsOf(*m);
        return std::any_of(all.begin(), all.end(), [&](const Wanted& w) { return w.parts == on; });
    }

    // The holders of the kind whose dishes `base` tells.
    static const std::vector<eng::Object*>& holdersOf(const std::vector<HolderKind>& groups, fk::KitchenItemId base) {
        for (const auto& kind : groups)
            if (kind.base == base) return kind.holders;
        static const std::vector<eng::Object*> none;
        return none;
    }
    // A holder of the kind that is in use and still empty.
    static bool freeHolderOf(const std::vector<HolderKind>& groups, fk::KitchenItemId base) {
        for (eng::Object* h : holdersOf(groups, base))
            if (usable(h) && h->get<fk::OrderManager>()->Ingredients.empty()) return true;
        return false;
    }
    // The first holder of the kind with something in it (a filled cup), or null.
    static eng::Object* filledHolder(const std::vector<HolderKind>& groups, fk::KitchenItemId base) {
        for (eng::Object* h : holdersOf(groups, base))
            if (!h->get<fk::OrderManager>()->Ingredients.empty()) return h;
        return nullptr;
    }

    // The object at `path` when it is shown, or null.
    eng::Object* shown(const std::string& path) const {
        eng::Object* o = d.find(path);
        return o && o->activeInHierarchy() ? o : nullptr;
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

    // The first cooked, unburnt item under a holder group, or null.
    eng::Object* cookedIn(const std::string& group) const {
        for (auto* item : slotItems(group))
            if (item->isCooked && !item->isburn) return &item->object();
        return nullptr;
    }
    // A burnt item under one of the groups into the bin; false when none is burnt.
    bool binBurnt(std::initializer_list<const char*> groups) {
        for (const char* group : groups)
            for (auto* item : slotItems(group))
                if (item->isburn) return doubleTap(&item->object());
        return false;
    }

    eng::Object* coin() const {
        for (fk::coinTap* c : eng::findAll<fk::coinTap>())
            if (!c->tapped && !c->object().destroyPending() && c->object().activeInHierarchy()) return &c->object();
        return nullptr;
    }

    // A seated customer shows the dessert pop-up.
    bool wantsDessert() const {
        bool wants = false;
        for (auto* c : seated()) wants = wants || (c->cupcakePopup && c->cupcakePopup->activeSelf());
        return wants;
    }

    // The close button of a special customer's introduction on screen, or null.
    eng::Object* specialIntroClose() const {
        fk::_GameManager* g = gm();
        if (!g) return nullptr;
        for (const auto& panel : g->SpTutorial)
            if (panel && panel->activeInHierarchy())
                if (eng::Object* close = panel->child(panel->childCount() - 1)) return close;
        return nullptr;
    }

    eng::Object* dessertFor() const {
        if (!wantsDessert()) return nullptr;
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

    // The object whose tap the shown lesson step waits for; null when it waits for time.
    static eng::Object* lessonTarget(fk::_GamePlayTutorial& t) {
        const int id = t.CurrentTutorialId, step = t.GetCurrentSequenceCount();
        return t.timedStep(id, step) ? nullptr : t.advancerOf(id, step);
    }

    // While a lesson is on screen the move is its step's (nothing: no lesson).
    std::optional<bool> lessonTurn() {
        fk::_GamePlayTutorial* t = tutorial();
        if (!t || !t->_IsTutorialPhaseActive) return std::nullopt;
        if (t->currentPref == fk::_GamePlayTutorial::kNoPref) return false;  // its first step is still to come
        lessonsShown.insert(t->currentPref);
        return lessonMove(*t);
    }

    // The tap the shown lesson step waits for; false when it waits for time.
    virtual bool lessonMove(fk::_GamePlayTutorial& t) {
        eng::Object* by = lessonTarget(t);
        if (!by) return false;
        const std::string name = by->name();
        if (name == "Seats") return tapIf(coin());
        if (name == "Dustbin") return binBurnt({"/PattyBox/GrillSlots", "/SausageBox/SausageSlots"});
        if (name == "GrillSlots" || name == "SausageSlots") return tapIf(cookedIn(by->path()));
        if (name == "W1") {  // into the warmer: a sausage cooked while no tray has a bun
            if (eng::Object* cooked = cookedIn("/SausageBox/SausageSlots")) return tap(cooked);
            return slotItems("/SausageBox/SausageSlots").empty() ? tap(d.find("/SausageBox")) : false;
        }
        if (name == "ColaMachine") return tapIf(filledHolder(kinds(), diner::Cola));
        if (name == "Fryer" || name == "ShakeMixer") return machineReady(by) ? tap(by) : false;
        if (name == "CupcakeTray") return tapIf(dessertFor());
        if (auto* h = by->get<fk::OrderManager>()) return h->Ingredients.empty() ? false : tap(by);
        return tap(by);
    }

    // ---- one move ----

    using Plans = std::map<fk::KitchenItemId, std::map<eng::Object*, const Wanted*>>;

    // Taps the first holder whose parts are exactly a dish a seated customer wants.
    bool serveReady(const std::vector<HolderKind>& groups, const std::vector<Wanted>& all) {
        for (const auto& kind : groups)
            for (eng::Object* h : kind.holders)
                if (readyToServe(h, all)) return tap(h);
        return false;
    }

    // The dish a started holder is being made for, in any kind's plan (null: none).
    static const Wanted* plannedFor(const Plans& plans, eng::Object* h) {
        for (const auto& [base, p] : plans)
            if (auto it = p.find(h); it != p.end()) return it->second;
        return nullptr;
    }

    // How many holders of `base` with their `bun` wait for `part` for a wanted dish.
    static int waitingFor(const Plans& plans, fk::KitchenItemId base, fk::KitchenItemId bun, fk::KitchenItemId part) {
        int n = 0;
        if (auto p = plans.find(base); p != plans.end())
            for (const auto& [h, w] : p->second) {
                Parts on = partsOf(*h->get<fk::OrderManager>());
                n += on.count(bun) && !on.count(part) && w;
            }
        return n;
    }

    // A topping, only onto the holder it would land on, and only when that holder's dish wants it.
    bool toppingMove(const Plans& plans) {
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
                const Wanted* w = plannedFor(plans, &plate->object());
                if (w && w->parts.count(part->Id()) && plate->acceptsItems()) return tap(&topping->object());
                break;
            }
        }
        return false;
    }

    bool move() override {
        fk::_GameManager* g = gm();
        if (!g || g->EndGame) return false;
        // A special customer's introduction waits for its close button.
        if (eng::Object* close = specialIntroClose()) return tap(close);
        if (eng::Object* c = coin()) return tap(c);
        if (auto lesson = lessonTurn()) return *lesson;

        const std::vector<Wanted> all = wanted();
        const std::vector<HolderKind> groups = kinds();

        if (serveReady(groups, all)) return true;
        if (eng::Object* dessert = dessertFor()) return tap(dessert);

        // Burnt parts go into the bin.
        if (binBurnt({"/PattyBox/GrillSlots", "/SausageBox/SausageSlots"})) return true;

        Plans plans;
        std::map<fk::KitchenItemId, std::vector<const Wanted*>> open;
        for (const auto& kind : groups) plans[kind.base] = plan(kind, all, open[kind.base]);

        // Cooked patties and sausages onto the plates and trays waiting for them.
        const int pattyWanted = waitingFor(plans, diner::Patty, diner::Bun, diner::Patty);
        const int sausageWanted = waitingFor(plans, diner::Sausage, diner::HotDogBun, diner::Sausage);
        auto patties = slotItems("/PattyBox/GrillSlots");
        auto sausages = slotItems("/SausageBox/SausageSlots");
        auto warm = slotItems("/SausageBox/Warmer");
        if (pattyWanted > 0)
            if (eng::Object* cooked = cookedIn("/PattyBox/GrillSlots")) return tap(cooked);
        for (auto* item : warm)
            if (sausageWanted > 0) return tap(&item->object());
        if (sausageWanted > 0 || !warmerFull())
            if (eng::Object* cooked = cookedIn("/SausageBox/SausageSlots")) return tap(cooked);

        if (toppingMove(plans)) return true;

        // Bases for the dishes that have no holder yet.
        auto freeHolder = [&](fk::KitchenItemId base) { return freeHolderOf(groups, base); };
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
    bool warmerFull() const { return !freeSlot("/SausageBox/Warmer"); }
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
