// A Stadium Snacks player who only taps, at every station of "City2GamePlay",
// as a person would: coins, the dishes seated fans want (brats with their
// toppings, sodas, popcorn with or without caramel, nachos with cheese and
// jalapeños, lemonades with or without ice, shirts, caps and scarves), ice
// creams, the lesson on screen by the object its step waits for, burnt brats
// and unwanted holders into the bin. One tap per move. The generic helpers
// (seated fans, their dishes, holder plans, coins) are the diner player's.
#pragma once

#include "diner_player.hpp"

namespace scenario_tests {

// The Stadium Snacks' part ids.
namespace stadium {
inline constexpr fk::KitchenItemId Brat = 2, Roll = 3, Shirt = 6, Soda = 7, Popcorn = 10, Cap = 11, Chips = 13,
                                   Cheese = 15, Lemonade = 18, Scarf = 22, IceCream = 26;
}

struct StadiumPlayer : DinerPlayer {
    explicit StadiumPlayer(eng::TestDriver& driver) : DinerPlayer(driver) {}

    static constexpr const char* Grill = "/BratBox/BratSlots";

    std::vector<HolderKind> stadiumKinds() const {
        std::vector<HolderKind> out = {{"brat", stadium::Brat, {}},     {"soda", stadium::Soda, {}},
                                       {"popcorn", stadium::Popcorn, {}}, {"nachos", stadium::Chips, {}},
                                       {"lemonade", stadium::Lemonade, {}}, {"shirt", stadium::Shirt, {}},
                                       {"cap", stadium::Cap, {}},       {"scarf", stadium::Scarf, {}}};
        auto add = [&](size_t kind, const std::string& path) {
            if (eng::Object* h = d.find(path); h && h->activeInHierarchy()) out[kind].holders.push_back(h);
        };
        for (int i = 1; i <= 4; ++i) add(0, "/BratTrays/B" + std::to_string(i));
        for (int g = 0; g <= 3; ++g)
            for (int i = 1; i <= 3; ++i) add(1, "/SodaFountain/L" + std::to_string(g) + "/D" + std::to_string(i));
        for (int i = 1; i <= 4; ++i) add(2, "/PopcornMachine/K" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) add(3, "/NachoTrays/N" + std::to_string(i));
        for (int i = 1; i <= 2; ++i) add(4, "/LemonPress/L" + std::to_string(i));
        for (int i = 1; i <= 2; ++i) add(5, "/ShirtHangers/H" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) add(6, "/CapHooks/C" + std::to_string(i));
        add(7, "/ScarfStand/Stand");
        return out;
    }

    eng::Object* iceCream() const {
        eng::Object* tray = d.find("/IceCreamTray");
        if (!wantsDessert() || !tray || !tray->activeInHierarchy()) return nullptr;
        for (size_t i = 0; i < tray->childCount(); ++i)
            for (size_t k = 0; k < tray->child(i)->childCount(); ++k) {
                eng::Object* o = tray->child(i)->child(k);
                if (auto* item = o->get<fk::_IngredientDetail>();
                    item && item->Id() == stadium::IceCream && !o->destroyPending() && o->activeInHierarchy())
                    return o;
            }
        return nullptr;
    }

    // The tap the shown lesson step waits for; false when it waits for time or a machine.
    bool lessonMove(fk::_GamePlayTutorial& t) override {
        eng::Object* by = lessonTarget(t);
        if (!by) return false;
        const std::string name = by->name();
        if (name == "Seats") return tapIf(coin());
        if (name == "Dustbin") return binBurnt({Grill});
        if (name == "BratSlots") return tapIf(cookedIn(Grill));
        if (name == "SodaFountain") return tapIf(filledHolder(stadiumKinds(), stadium::Soda));
        if (name == "CheeseWarmer") return false;  // it fills the pot by itself
        if (auto* m = by->get<fk::_TapMachineScript>()) return m->machineOn ? tap(by) : false;
        if (auto* h = by->get<fk::OrderManager>()) return h->Ingredients.empty() ? false : tap(by);
        return tap(by);
    }

    bool move() override {
        fk::_GameManager* g = gm();
        if (!g || g->EndGame) return false;
        if (eng::Object* c = coin()) return tap(c);
        if (auto lesson = lessonTurn()) return *lesson;

        const std::vector<Wanted> all = wanted();
        const std::vector<HolderKind> groups = stadiumKinds();

        if (serveReady(groups, all)) return true;
        if (eng::Object* dessert = iceCream()) return tap(dessert);

        // Burnt brats go into the bin.
        if (binBurnt({Grill})) return true;
        auto brats = slotItems(Grill);

        Plans plans;
        std::map<fk::KitchenItemId, std::vector<const Wanted*>> open;
        for (const auto& kind : groups) plans[kind.base] = plan(kind, all, open[kind.base]);

        // Grilled brats onto the trays with a roll waiting for one.
        const int bratWanted = waitingFor(plans, stadium::Brat, stadium::Roll, stadium::Brat);
        if (bratWanted > 0)
            if (eng::Object* grilled = cookedIn(Grill)) return tap(grilled);

        // The cheese pot pours over the first tray of chips without cheese.
        if (eng::Object* pot = shown("/CheeseWarmer/Pot"); pot && !pot->get<fk::OrderManager>()->Ingredients.empty())
            for (eng::Object* tray : holdersOf(groups, stadium::Chips)) {
                auto* m = tray->get<fk::OrderManager>();
                if (m->SearchIngredient(stadium::Chips) && !m->SearchIngredient(stadium::Cheese) && m->acceptsItems())
                    return tap(pot);
            }

        if (toppingMove(plans)) return true;

        // Bases for the dishes that have no holder yet.
        auto freeHolder = [&](fk::KitchenItemId base) { return freeHolderOf(groups, base); };
        auto ready = [&](const char* path) {
            eng::Object* m = shown(path);
            return m && machineReady(m) ? m : nullptr;
        };
        if (!open[stadium::Brat].empty() && freeHolder(stadium::Brat)) return tap(d.find("/RollBasket"));
        int grilling = 0;
        for (auto* item : brats) grilling += !item->isburn;
        if (bratWanted > grilling && freeSlot(Grill)) return tap(d.find("/BratBox"));
        if (!open[stadium::Chips].empty() && freeHolder(stadium::Chips)) return tap(d.find("/ChipsBasket"));
        if (!open[stadium::Cap].empty() && freeHolder(stadium::Cap)) return tap(d.find("/CapBox"));
        if (!open[stadium::Scarf].empty() && freeHolder(stadium::Scarf)) return tap(d.find("/ScarfBox"));
        // Popcorn and shirts keep: the machines run whenever a holder is free.
        if (freeHolder(stadium::Popcorn))
            if (eng::Object* m = ready("/PopcornMachine")) return tap(m);
        if (freeHolder(stadium::Shirt))
            if (eng::Object* m = ready("/ShirtPrinter")) return tap(m);

        // A holder that nobody wants blocks its station: into the bin.
        for (const auto& kind : groups)
            for (eng::Object* h : kind.holders) {
                auto* m = h->get<fk::OrderManager>();
                if (m->CantGoInBin || !m->acceptsItems() || m->Ingredients.empty() || m->isEmpty) continue;
                if (plans[kind.base][h] == nullptr && !open[kind.base].empty() && !freeHolder(kind.base))
                    return doubleTap(h);
            }
        return false;
    }
};

}  // namespace scenario_tests
