// A Sweet Bakery level played in "City4GamePlay": the bakery's Normal schedule
// brings the table's customers and the interior's extra ones at one steady
// interval of 5 or 6 s, each served customer tips by the level number and its
// bar's fill, and a customer nobody serves goes yellow at half its patience,
// red at 70 % and walks out at its end.
#include <gtest/gtest.h>

#include <cmath>

#include "burger_bakery_scenario.hpp"
#include "state/my_constants.hpp"

using namespace kitchen_tests;
using namespace scenario_tests;

namespace {
// From level 3 on: int(10 x fill + interior bonus), to the bill as to the total.
int levelTip(fk::_CustomerOrderController&, int, float fill) {
    return static_cast<int>(10 * fill + static_cast<float>(fk::MyConstants::TipAmount));
}
}  // namespace

TEST(BakeryLevelScenario, ScheduleWithExtraCustomersAndTips) {
    WorldLevel l("City4", 9, 1);  // level 9: Normal, 10 entries
    fk::MyConstants::TipAmount = 1;
    l.d.engine().prefs().setInt("K_Strawberry", 1);  // its lesson has been seen
    l.load("City4GamePlay");
    double opened = l.d.engine().time.time;
    l.d.advance(4.0);
    ASSERT_EQ(l.gm->noOfCustomer, 11);
    auto none = [](fk::_CustomerOrderController&) { return false; };
    Played p = play(l, "/CakePlates/K1", 90, none, levelTip);
    ASSERT_EQ(p.arrivals.size(), 11u);
    EXPECT_NEAR(p.arrivals[0] - opened, 5, 0.05);
    double interval = p.arrivals[1] - p.arrivals[0];
    EXPECT_TRUE(std::fabs(interval - 5) < 0.05 || std::fabs(interval - 6) < 0.05) << interval;
    for (size_t k = 1; k < p.arrivals.size(); ++k) EXPECT_NEAR(p.arrivals[k] - p.arrivals[k - 1], interval, 0.05);
    EXPECT_EQ(p.coins, p.expectedCoins);
    EXPECT_EQ(l.gm->customerServed, 11);
    EXPECT_GT(l.gm->tip, 11);
}

TEST(BakeryLevelScenario, AWaitingCustomerGoesThroughTheBands) {
    checkAWaitingCustomerGoesThroughTheBands("City4", "City4GamePlay", "/CakePlates/K1", 90, levelTip);
}
