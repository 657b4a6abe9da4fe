// A Burger Diner player who only taps, at the real stations, as a person would:
// the coins on the seats, a plate or the cup a seated customer wants, a cooked
// patty onto a bun, cheese where it is wanted, a bun, a patty. Plays the first
// levels' burgers, cheeseburgers and colas.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kitchen/coin_tap.hpp"
#include "kitchen/cooking_station.hpp"
#include "kitchen/world_level.hpp"

namespace kitchen_tests {

// `Level` gives the driver `d`, the level controller `gm` and `holder(path)`.
template <class Level>
struct BasicBurgerPlayer {
    static constexpr fk::KitchenItemId Patty = 2, Bun = 3, Cheese = 4;
    static constexpr const char* Basket = "/BunBasket";
    static constexpr const char* CheeseTopping = "/Toppings/CheeseBowl/Cheese";
    static constexpr const char* Cup = "/ColaMachine/L0/C1";  // the machine's level 0 has one cup
    inline static const std::vector<std::string> Plates = {"/Plates/P1", "/Plates/P2", "/Plates/P3", "/Plates/P4"};

    Level& l;
    int taps = 0;
    int burgersServed = 0, colasServed = 0;

    static std::set<fk::KitchenItemId> idsOn(const fk::OrderManager& h) {
        std::set<fk::KitchenItemId> out;
        for (const auto& item : h.Ingredients)
            if (item) out.insert(item->Id());
        return out;
    }

    std::vector<fk::_CustomerOrderController*> seated() {
        std::vector<fk::_CustomerOrderController*> out;
        for (auto& ref : l.gm->Activecustomers)
            if (ref && ref->isOnSeat && !ref->isleaving && ref->order) out.push_back(ref.get());
        return out;
    }
    bool servable(const fk::OrderManager& h) {
        if (!h.object().activeInHierarchy() || h.isEmpty || h.serving || h.Ingredients.empty()) return false;
        for (auto* customer : seated())
            if (customer->OrderMatch(h.Ingredients, false)) return true;
        return false;
    }
    fk::_CookingScript* onGrill(int slot) {
        eng::Object* h = l.d.find(grillSlot(slot));
        for (size_t i = 0; h && i < h->childCount(); ++i)
            if (auto* item = h->child(i)->get<fk::_CookingScript>(); item && !h->child(i)->destroyPending()) return item;
        return nullptr;
    }
    bool tap(const std::string& path) {
        ++taps;
        return l.d.tap(path);
    }
    bool serve(const std::string& holder, int& count) {
        EXPECT_TRUE(tap(holder));
        EXPECT_TRUE(l.holder(holder).serving) << holder;
        ++count;
        return true;
    }

    // One tap; false when there is nothing to do yet.
    bool move() {
        for (auto& seat : l.gm->Holders)
            for (size_t i = 0; i < seat->childCount(); ++i)
                if (auto* coin = seat->child(i)->template get<fk::coinTap>();
                    coin && !coin->tapped && !seat->child(i)->destroyPending())
                    return tap(seat->child(i)->path());

        std::vector<fk::OrderManager*> plates;
        for (const auto& path : Plates)
            if (l.d.active(path)) plates.push_back(&l.holder(path));
        for (auto* p : plates)
            if (servable(*p)) return serve(p->object().path(), burgersServed);
        if (servable(l.holder(Cup))) return serve(Cup, colasServed);

        // Dishes still wanted by the seated customers: burgers, of them cheeseburgers.
        int burgers = 0, cheese = 0;
        for (auto* customer : seated())
            for (int k = 0; k < customer->currentOrders && k < 3; ++k) {
                if (customer->served[static_cast<size_t>(k)]) continue;
                std::set<fk::KitchenItemId> ids;
                for (const auto& part : customer->order->orders[static_cast<size_t>(k)]->Ingredients)
                    ids.insert(part->Id());
                burgers += ids.count(Patty) > 0;
                cheese += ids.count(Cheese) > 0;
            }
        int withBun = 0, waitingForPatty = 0, withCheese = 0, readyForCheese = 0;
        for (auto* p : plates) {
            if (p->serving) continue;
            auto ids = idsOn(*p);
            withBun += ids.count(Bun) > 0;
            waitingForPatty += ids.count(Bun) && !ids.count(Patty);
            withCheese += ids.count(Cheese) > 0;
            readyForCheese += ids.count(Patty) && !ids.count(Cheese);
        }
        int cooking = 0;
        for (int slot = 1; slot <= 4; ++slot) {
            fk::_CookingScript* patty = onGrill(slot);
            if (!patty) continue;
            ++cooking;
            if (patty->isCooked && !patty->isburn && waitingForPatty > 0) return tap(patty->object().path());
        }
        if (cheese > withCheese && readyForCheese > 0) return tap(CheeseTopping);
        if (burgers > withBun && withBun < static_cast<int>(plates.size())) return tap(Basket);
        if (waitingForPatty > cooking) return tap(PattyBox);
        return false;
    }
};

using BurgerPlayer = BasicBurgerPlayer<WorldLevel>;

}  // namespace kitchen_tests
