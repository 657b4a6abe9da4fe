// Serving on the fixture kitchen through the headless driver, on the simulated
// clock: a customer who orders a burger and a cola is served by tapping a plate
// and the cup counter, pays its experience dish by dish, leaves a coin worth its
// bill that fills the coin bar and earns two stars, frees its seat and ends the
// level; and a customer nobody serves runs out of patience, frees its seat after
// two seconds and leaves nothing.
#include <gtest/gtest.h>

#include "kitchen/kitchen_play.hpp"

using namespace fk;
using kitchen_tests::Kitchen;

namespace {

// What the world's patience does when it runs out (the level's world classes
// are not in the game yet): the customer gives up and walks out.
void runOutOfPatience(Kitchen& k, _CustomerOrderController& c) {
    k.d.advance(c.CustomerPatience);
    c.setPatienceUsed(1);
    c.isleaving = true;
    c.Leave();
}

TEST(ServingScenario, ATwoDishCustomerIsServedPaysAndLeavesACoinThatEarnsStars) {
    // Bun 4 + patty 10 and a cola of 5: a bill of 19 against a target of 15
    // (stars at 15, 18.75 and 22.5).
    Kitchen k({{"FixtureBurgerDish", "FixtureColaDish"}}, 15);
    k.open();
    EXPECT_EQ(k.gm->noOfCustomer, 1);

    ASSERT_TRUE(k.d.stepUntil([&] { return !kitchen_tests::seated(*k.gm).empty(); }, 120));
    _CustomerOrderController& c = *kitchen_tests::seated(*k.gm)[0];
    eng::Ref<_CustomerOrderController> customer(&c);
    EXPECT_EQ(c.slotNo, 0);
    EXPECT_EQ(k.gm->customerLeft, 0);
    EXPECT_TRUE(k.seatFull(0));

    // A plate that lacks its bun cannot be served yet.
    ASSERT_NE(k.put("/Plates/Plate0", "FixturePatty"), nullptr);
    ASSERT_TRUE(k.d.stepUntil([&] { return c.isOnSeat; }, 600));
    k.d.advance(0.4);
    EXPECT_EQ(Kitchen::played("order_bell"), 1);
    ASSERT_TRUE(k.d.tap("/Plates/Plate0"));
    EXPECT_EQ(c.remainingOrders, 2);

    // The burger.
    ASSERT_NE(k.put("/Plates/Plate0", "FixtureBun"), nullptr);
    ASSERT_TRUE(k.d.tap("/Plates/Plate0"));
    EXPECT_EQ(c.remainingOrders, 1);
    EXPECT_TRUE(c.happy);
    EXPECT_EQ(c.cost, 14);
    EXPECT_EQ(k.d.engine().prefs().getInt("TotalXp", -1), 2) << "two parts, two points, at once";
    EXPECT_EQ(k.text("/HUD/XpText"), "2");
    k.d.advance(0.5);
    EXPECT_TRUE(k.holder("/Plates/Plate0").isEmpty) << "the plate is home and empty";

    // The cola, from the cup counter.
    ASSERT_NE(k.put("/CupCounter/Cup1", "FixtureCola"), nullptr);
    ASSERT_TRUE(k.d.tap("/CupCounter"));
    EXPECT_EQ(c.remainingOrders, 0);
    EXPECT_EQ(c.cost, 19);
    EXPECT_TRUE(c.isleaving);
    EXPECT_EQ(k.gm->customerServed, 1);
    EXPECT_EQ(k.d.engine().prefs().getInt("TotalXp", -1), 3);
    EXPECT_EQ(k.text("/HUD/XpText"), "3");

    // Two seconds later the coin lies on the seat; the last customer gone ends the level.
    k.d.advance(2.05);
    eng::Object* coin = k.coinOn(0);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->get<coinTap>()->money, 19);
    EXPECT_TRUE(k.seatFull(0));
    k.d.advance(0.5);
    EXPECT_TRUE(k.gm->EndGame);

    // The end of the level collects the coin at once; it reaches the bar 1.25 s later.
    EXPECT_TRUE(coin->get<coinTap>()->tapped);
    k.d.advance(1.3);
    EXPECT_EQ(k.gm->TotalCoin(), 19);
    EXPECT_EQ(k.text("/HUD/CoinsText"), "19");
    k.d.advance(0.75);
    EXPECT_TRUE(k.gm->star1got);
    EXPECT_TRUE(k.gm->star2got);
    EXPECT_FALSE(k.gm->star3got);
    EXPECT_NEAR(k.d.find("/HUD/CoinBar/Fill")->localScale().x, 1.5f * 19 / 22.5f, 1e-4);
    EXPECT_TRUE(k.seatFull(0));
    k.d.advance(0.3);
    EXPECT_FALSE(k.seatFull(0)) << "the seat is free a second after the money reached the bar";
    k.d.advance(1.0);
    EXPECT_EQ(k.coinOn(0), nullptr);
    EXPECT_FALSE(customer) << "the customer has walked out";
    EXPECT_EQ(k.gm->customers.size(), 2u) << "its template is back in the pool";
    EXPECT_TRUE(k.gm->Activecustomers.empty());
}

TEST(ServingScenario, ACustomerNobodyServesRunsOutFreesItsSeatAndLeavesNothing) {
    Kitchen k({{"FixtureBurgerDish"}, {"FixtureColaDish"}});
    k.open();
    _CustomerOrderController& c = k.nextSeated();
    eng::Ref<_CustomerOrderController> customer(&c);
    EXPECT_FLOAT_EQ(c.CustomerPatience, (c.id == 0 ? 40 : 50) * 1.75f);

    runOutOfPatience(k, c);
    EXPECT_EQ(k.gm->customerLeave, 1);
    k.d.advance(1.95);
    EXPECT_TRUE(k.seatFull(0));
    k.d.advance(0.1);
    EXPECT_FALSE(k.seatFull(0));
    EXPECT_EQ(k.coinOn(0), nullptr);
    EXPECT_EQ(k.gm->customerServed, 0);
    EXPECT_EQ(k.gm->TotalCoin(), 0);
    EXPECT_FALSE(k.gm->EndGame) << "another customer is still to go";
    size_t pool = k.gm->customers.size();
    ASSERT_TRUE(k.d.stepUntil([&] { return !customer; }, 600));
    EXPECT_EQ(k.gm->customers.size(), pool + 1) << "its template is back in the pool";
}

}  // namespace
