// A Burger Diner level in "City1GamePlay" played at its grill through taps:
// the player cooks the patties of a customer's order and serves it
// (buns and the other parts are put on the plates by the test, as their
// stations would), collects the coin, lets a second patty burn, bins it with a
// double tap and plays on until the clock ends the level.
#include <gtest/gtest.h>

#include "kitchen/coin_tap.hpp"
#include "kitchen/cooking_station.hpp"
#include "kitchen/level_clock.hpp"

using namespace kitchen_tests;

namespace {

constexpr fk::KitchenItemId Patty = 2;

bool hasPatty(const fk::_ProductManager& dish) {
    for (const auto& part : dish.Ingredients)
        if (part->Id() == Patty) return true;
    return false;
}

// Cooks a patty through taps and puts it on the plate that has its bun.
void cookOnto(CookingLevel& c, const std::string& plate) {
    ASSERT_TRUE(c.d().tap(PattyBox));
    fk::_CookingScript* patty = c.itemIn(grillSlot(1));
    ASSERT_TRUE(patty);
    ASSERT_TRUE(c.d().stepUntil([&] { return patty->isCooked; }, 60 * 10));
    ASSERT_TRUE(c.d().tap(c.pathOf(*patty)));
    ASSERT_TRUE(c.l.holder(plate).SearchIngredient(Patty));
    c.d().advance(0.25);  // the stack on the bun hops as the patty lands; the plate takes taps again after
}

}  // namespace

TEST(BurgerCookingScenario, CookServeBurnBinAndPlayToTheEndOfTheClock) {
    CookingLevel c(3, {}, false, true, 30);  // customers keep coming until the clock runs out
    fk::_GameManager& gm = *c.l.gm;

    // The first customer who wants a burger, served dish by dish: its patties come from the grill.
    fk::_CustomerOrderController* wanting = nullptr;
    for (int k = 0; k < 6 && !wanting; ++k) {
        fk::_CustomerOrderController& next = c.l.nextSeated();
        ASSERT_TRUE(next.order);
        for (const auto& dish : next.order->orders)
            if (hasPatty(*dish)) wanting = &next;
    }
    ASSERT_TRUE(wanting);
    fk::_CustomerOrderController& customer = *wanting;
    int bill = 0, coins = 0;
    for (size_t k = 0; k < customer.order->orders.size() && k < 3; ++k) {
        const fk::_ProductManager& dish = *customer.order->orders[k];
        const std::string plate = hasPatty(dish) ? "/Plates/P1" : "/ColaMachine/L0/C1";
        for (const auto& part : dish.Ingredients)
            if (part->Id() != Patty) c.l.put(plate, part->object().name());
        if (hasPatty(dish)) cookOnto(c, plate);
        int price = 0;
        for (const auto& item : c.l.holder(plate).Ingredients) price += item->coinsNow();
        bill += price;
        int before = customer.cost;
        ASSERT_TRUE(c.d().tap(plate));
        EXPECT_GE(customer.cost - before, price) << "dish " << k;  // its price, and the tip after the last
        coins = customer.cost;
        c.d().advance(0.5);  // the plate comes home empty
    }
    EXPECT_GE(coins, bill);

    // Its coin, collected by a tap.
    eng::Object* coin = nullptr;
    ASSERT_TRUE(c.d().stepUntil(
        [&] {
            for (auto& seat : gm.Holders)
                for (size_t i = 0; i < seat->childCount(); ++i)
                    if (seat->child(i)->get<fk::coinTap>() && !seat->child(i)->destroyPending())
                        return (coin = seat->child(i)) != nullptr;
            return false;
        },
        60 * 10));
    ASSERT_TRUE(c.d().tap(coin->path()));
    ASSERT_TRUE(c.d().stepUntil([&] { return gm.TotalCoin() == coins; }, 60 * 5));

    // A patty nobody takes burns 15 s after it is cooked and is over-burnt a second later.
    ASSERT_TRUE(c.d().tap(PattyBox));
    fk::_CookingScript* burning = c.itemIn(grillSlot(1));
    ASSERT_TRUE(burning);
    ASSERT_TRUE(c.d().stepUntil([&] { return burning->isburn; }, 60 * 30));
    EXPECT_TRUE(gm.hasburn);
    EXPECT_TRUE(CookingLevel::task("Task1")->Completed);
    EXPECT_EQ(CookingLevel::achievement(27), 1);
    EXPECT_EQ(CookingLevel::achievement(12), 0);
    c.d().advance(1.1);
    EXPECT_EQ(CookingLevel::achievement(12), 1);

    // Two quick taps throw it away for half a level-0 patty (10 coins).
    c.doubleTap(c.pathOf(*burning));
    EXPECT_FALSE(c.itemIn(grillSlot(1)));
    EXPECT_EQ(gm.TotalCoin(), coins - 5);

    // The clock ends the level 180 s into play; a patty still cooking then stays as it is.
    fk::CLock& clock = *c.d().find("/LevelClock")->get<fk::CLock>();
    ASSERT_TRUE(c.d().stepUntil([&] { return clock.t * clock.totalGameTime >= clock.totalGameTime - 3; }, 60 * 200));
    ASSERT_FALSE(gm.EndGame);
    ASSERT_TRUE(c.d().tap(PattyBox));
    fk::_CookingScript* late = c.itemIn(grillSlot(1));
    ASSERT_TRUE(late);
    ASSERT_TRUE(c.d().stepUntil([&] { return gm.EndGame; }, 60 * 5));
    EXPECT_TRUE(clock.end);
    const float cookedSoFar = late->t;
    EXPECT_GT(cookedSoFar, 0);
    c.d().advance(10);
    EXPECT_FLOAT_EQ(late->t, cookedSoFar);
    EXPECT_FALSE(late->isCooked);
    ASSERT_TRUE(c.d().tap(PattyBox));  // the level is over: the box takes no tap
    EXPECT_FALSE(c.itemIn(grillSlot(2)));
}
