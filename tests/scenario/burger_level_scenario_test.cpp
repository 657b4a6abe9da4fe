// A Burger Diner level played in "City1GamePlay": the diner's Intermediate
// schedule brings the table's customers and the interior's extra ones at one
// steady interval of 6, 7 or 8 s, each served customer tips by its own factor
// of the bill, and a customer nobody serves goes yellow at half its patience,
// red at 70 % and walks out at its end.
#include <gtest/gtest.h>

#include <cmath>

#include "burger_bakery_scenario.hpp"

using namespace kitchen_tests;
using namespace scenario_tests;

namespace {

// A diner customer tips its own factor of the bill, plus one.
int billFactorTip(fk::_CustomerOrderController& c, int bill, float) {
    return static_cast<int>(c._tipMultiple * static_cast<float>(bill) + 1);
}

}  // namespace

TEST(BurgerLevelScenario, AWaitingCustomerGoesThroughTheBands) {
    checkAWaitingCustomerGoesThroughTheBands("City1", "City1GamePlay", "/Plates/P1", 70, billFactorTip);
}

TEST(BurgerLevelScenario, EveryCustomerComesOnOneIntervalAndPaysItsTip) {
    WorldLevel l("City1", 9, 2);  // level 9: Intermediate, 10 entries
    l.load("City1GamePlay");
    double opened = l.d.engine().time.time;
    l.d.advance(4.0);
    auto none = [](fk::_CustomerOrderController&) { return false; };
    Played p = play(l, "/Plates/P1", 110, none, billFactorTip);
    ASSERT_EQ(p.arrivals.size(), 12u);  // 10 entries and 2 extra customers, then no more
    EXPECT_NEAR(p.arrivals[0] - opened, 5, 0.05);
    double interval = p.arrivals[1] - p.arrivals[0];
    EXPECT_TRUE(std::fabs(interval - 6) < 0.05 || std::fabs(interval - 7) < 0.05 || std::fabs(interval - 8) < 0.05)
        << interval;
    for (size_t k = 1; k < p.arrivals.size(); ++k) EXPECT_NEAR(p.arrivals[k] - p.arrivals[k - 1], interval, 0.05);
    EXPECT_EQ(p.coins, p.expectedCoins);
    EXPECT_EQ(l.gm->customerServed, 12);
}
