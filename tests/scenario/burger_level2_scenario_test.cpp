// Burger Diner level 2 in "City1GamePlay", played by a scripted player who
// only taps, as a person would: buns from the basket, patties from the box and
// off the grill, cheese from its bowl, cola from the machine's cup, plates and
// cups to serve, coins to collect. The cheese introduction runs on the way.
// Every customer is served and none walks out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kitchen/coin_tap.hpp"
#include "kitchen/cooking_station.hpp"
#include "kitchen/product_manager.hpp"

using namespace kitchen_tests;

namespace {

constexpr fk::KitchenItemId Patty = 2, Bun = 3, Cheese = 4, Cola = 6;

const char* const Basket = "/BunBasket";
const char* const CheeseTopping = "/Toppings/CheeseBowl/Cheese";
const std::vector<std::string> Plates = {"/Plates/P1", "/Plates/P2", "/Plates/P3", "/Plates/P4"};
const char* const Cup = "/ColaMachine/L0/C1";  // the machine's level 0 has one cup

std::set<fk::KitchenItemId> idsOn(const fk::OrderManager& h) {
    std::set<fk::KitchenItemId> out;
    for (const auto& item : h.Ingredients)
        if (item) out.insert(item->Id());
    return out;
}

struct Player {
    CookingLevel& c;
    fk::_GameManager& gm;
    int taps = 0;

    std::vector<fk::_CustomerOrderController*> seated() {
        std::vector<fk::_CustomerOrderController*> out;
        for (auto& ref : gm.Activecustomers)
            if (ref && ref->isOnSeat && !ref->isleaving && ref->order) out.push_back(ref.get());
        return out;
    }
    // Dishes still wanted by the seated customers: burgers, of them cheeseburgers, colas.
    void pending(int& burgers, int& cheese, int& colas) {
        burgers = cheese = colas = 0;
        for (auto* customer : seated())
            for (int k = 0; k < customer->currentOrders && k < 3; ++k) {
                if (customer->served[static_cast<size_t>(k)]) continue;
                std::set<fk::KitchenItemId> ids;
                for (const auto& part : customer->order->orders[static_cast<size_t>(k)]->Ingredients) ids.insert(part->Id());
                if (ids.count(Patty)) ++burgers;
                if (ids.count(Cheese)) ++cheese;
                if (ids.count(Cola)) ++colas;
            }
    }
    std::vector<fk::OrderManager*> platesInUse() {
        std::vector<fk::OrderManager*> out;
        for (const auto& path : Plates)
            if (c.d().active(path)) out.push_back(&c.l.holder(path));
        return out;
    }
    bool servable(const fk::OrderManager& h) {
        if (h.isEmpty || h.serving || h.Ingredients.empty()) return false;
        for (auto* customer : seated())
            if (customer->OrderMatch(h.Ingredients, false)) return true;
        return false;
    }
    bool tap(const std::string& path) {
        ++taps;
        return c.d().tap(path);
    }

    // One move of the player; false when there was nothing to do.
    bool move() {
        for (auto& seat : gm.Holders)
            for (size_t i = 0; i < seat->childCount(); ++i)
                if (auto* coin = seat->child(i)->get<fk::coinTap>(); coin && !coin->tapped && !seat->child(i)->destroyPending())
                    return tap(seat->child(i)->path());

        std::vector<fk::OrderManager*> plates = platesInUse();
        for (auto* p : plates)
            if (servable(*p)) return tap(p->object().path());
        if (servable(c.l.holder(Cup))) return tap(Cup);

        int burgers, cheese, colas;
        pending(burgers, cheese, colas);
        int withBun = 0, waitingForPatty = 0, withCheese = 0, readyForCheese = 0;
        for (auto* p : plates) {
            if (p->serving) continue;
            auto ids = idsOn(*p);
            withBun += ids.count(Bun) > 0;
            waitingForPatty += ids.count(Bun) && !ids.count(Patty);
            withCheese += ids.count(Cheese) > 0;
            readyForCheese += ids.count(Patty) && !ids.count(Cheese);
        }
        int onGrill = 0;
        for (int slot = 1; slot <= 4; ++slot) {
            fk::_CookingScript* patty = c.itemIn(grillSlot(slot));
            if (!patty) continue;
            ++onGrill;
            if (patty->isCooked && !patty->isburn && waitingForPatty > 0) return tap(c.pathOf(*patty));
        }
        if (cheese > withCheese && readyForCheese > 0) return tap(CheeseTopping);
        if (burgers > withBun && withBun < static_cast<int>(plates.size())) return tap(Basket);
        if (waitingForPatty > onGrill) return tap(PattyBox);
        return false;
    }
};

struct LevelCase {
    int level;
    const char* introduction;  // the tutorial key this level shows ("" for none)
    int customers;
};

TEST(BurgerFirstLevelsScenario, AScriptedPlayerServesEveryCustomerByTapsAlone) {
    // Level 2 is the one asked for; its neighbours show the same stations with
    // the first tutorial and with none.
    for (const LevelCase& lc : {LevelCase{2, "B_Cheese", 6}, LevelCase{1, "BurgerCola", 5}, LevelCase{3, "", 7}}) {
        SCOPED_TRACE(testing::Message() << "level " << lc.level);
        CookingLevel c(lc.level, {}, false, false, 0, lc.introduction);
        fk::_GameManager& gm = *c.l.gm;
        ASSERT_EQ(gm.noOfCustomer, lc.customers);
        Player player{c, gm};

        bool introduced = false;
        double limit = c.d().engine().time.time + 400;
        while (!gm.EndGame && c.d().engine().time.time < limit) {
            introduced = introduced ||
                         (c.tutorial()._IsTutorialPhaseActive && c.tutorial().currentPref == lc.introduction);
            if (!player.move()) c.d().advance(0.25);
            c.d().step(3);
        }
        EXPECT_EQ(introduced, *lc.introduction != 0) << "the level's introduction ran";
        EXPECT_TRUE(gm.EndGame) << "the level ended";
        EXPECT_EQ(gm.customerServed, lc.customers) << "nobody walked out unserved";
        EXPECT_GT(gm.TotalCoin(), 0);
        EXPECT_FALSE(gm.hasburn);
    }
}

}  // namespace
