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

TEST(BurgerLevelScenario, AWaitingCustomerGoesThroughTheBands) {
    WorldLevel l("City1", 9);
    l.load("City1GamePlay");
    l.d.advance(4.0);

    eng::Ref<fk::_CustomerOrderController> waiting;  // reads empty once it has gone
    bool seen = false;
    double seatedAt = 0;
    float patience = 0;
    auto waits = [&](fk::_CustomerOrderController& c) {
        if (!seen) {
            seen = true;
            waiting = &c;
            seatedAt = l.d.engine().time.time;
            patience = c.CustomerPatience;
        }
        return true;  // nobody is served: a plate would go to the first in line
    };
    auto tip = [](fk::_CustomerOrderController& c, int bill, float) {
        return static_cast<int>(c._tipMultiple * static_cast<float>(bill) + 1);
    };
    double yellowAt = 0, redAt = 0, leftAt = 0;
    for (int round = 0; round < 70; ++round) {
        play(l, "/Plates/P1", 1.0, waits, tip);
        if (!waiting) continue;
        double since = l.d.engine().time.time - seatedAt;
        if (yellowAt == 0 && waiting->frustrate) yellowAt = since;
        if (redAt == 0 && waiting->angry) redAt = since;
        if (leftAt == 0 && waiting->isleaving) leftAt = since;
    }
    ASSERT_TRUE(seen);
    EXPECT_NEAR(yellowAt, 0.5 * patience, 1.6);
    EXPECT_NEAR(redAt, 0.7 * patience, 1.6);
    EXPECT_NEAR(leftAt, patience, 1.6);
}

TEST(BurgerLevelScenario, EveryCustomerComesOnOneIntervalAndPaysItsTip) {
    WorldLevel l("City1", 9, 2);  // level 9: Intermediate, 10 entries
    l.load("City1GamePlay");
    double opened = l.d.engine().time.time;
    l.d.advance(4.0);
    auto none = [](fk::_CustomerOrderController&) { return false; };
    auto tip = [](fk::_CustomerOrderController& c, int bill, float) {
        return static_cast<int>(c._tipMultiple * static_cast<float>(bill) + 1);
    };
    Played p = play(l, "/Plates/P1", 110, none, tip);
    ASSERT_EQ(p.arrivals.size(), 12u);  // 10 entries and 2 extra customers, then no more
    EXPECT_NEAR(p.arrivals[0] - opened, 5, 0.05);
    double interval = p.arrivals[1] - p.arrivals[0];
    EXPECT_TRUE(std::fabs(interval - 6) < 0.05 || std::fabs(interval - 7) < 0.05 || std::fabs(interval - 8) < 0.05)
        << interval;
    for (size_t k = 1; k < p.arrivals.size(); ++k) EXPECT_NEAR(p.arrivals[k] - p.arrivals[k - 1], interval, 0.05);
    EXPECT_EQ(p.coins, p.expectedCoins);
    EXPECT_EQ(l.gm->customerServed, 12);
}
