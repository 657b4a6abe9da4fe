// Level 1 of the Gourmet Bistro played from the start pop-up to its end:
// guests come on one Easy interval drawn for the whole level (9 or 10 s) into
// the four seats, the interior's extra guest comes on top of the table's five,
// a waiting guest goes yellow, red and out by its patience (the first levels'
// longer patience), and a guest served at once tips by the level-1 rule.
#include <gtest/gtest.h>

#include "stand_level_play.hpp"

using namespace stands_tests;
using fk::MyConstants;

TEST(GourmetLevelScenario, EasyFirstLevelWithAnExtraGuest) {
    kitchen_tests::WorldLevel l("City3", 1, 1, 60);
    MyConstants::TipAmount = 2;
    l.d.engine().prefs().setInt("G_SteakTea", 1);  // its lesson was seen on an earlier play
    l.load("City3GamePlay");
    double opened = l.d.engine().time.time + 4;
    l.d.step();
    EXPECT_EQ(l.gm->noOfCustomer, 6);

    // The first guest is served as soon as it sits: 25 x fill + 2 into the
    // level's tips.
    LevelLog log;
    std::vector<eng::Ref<fk::_CustomerOrderController>> seen;
    play(l, opened, 3, log, seen);
    ASSERT_EQ(l.gm->Activecustomers.size(), 1u);
    fk::_CustomerOrderController& first = *l.gm->Activecustomers.front();
    int billBefore = first.cost;
    float fill = serveAll(l, first, {"/FinePlates/FP1", "/FinePlates/FP2", "/FinePlates/FP3"});
    EXPECT_TRUE(first.hasTip);
    EXPECT_FLOAT_EQ(l.gm->tip, static_cast<float>(static_cast<int>(25 * fill + 2)));
    EXPECT_GE(first.cost - billBefore, static_cast<int>(20 * fill + 2)) << "the bill carries the dishes and its tip";

    // Four seats, one interval for the whole level.
    play(l, opened, 33, log, seen);
    ASSERT_EQ(log.arrivals.size(), 4u);
    double interval = log.arrivals[1] - log.arrivals[0];
    EXPECT_TRUE(std::abs(interval - 9) < 0.05 || std::abs(interval - 10) < 0.05) << interval;
    for (size_t i = 2; i < 4; ++i) EXPECT_NEAR(log.arrivals[i] - log.arrivals[i - 1], interval, 0.05) << i;

    // Nobody else is served; all six come before the level ends.
    play(l, opened, 600, log, seen);
    EXPECT_EQ(log.customers, 6);
    EXPECT_EQ(l.gm->customerLeft, 0);
    EXPECT_TRUE(l.gm->EndGame);

    // The second guest: level 1 stretches the template's patience by 1.75.
    const PatienceRun& f = log.watched;
    EXPECT_GE(f.patience, 56 * 1.75f - 0.01f);
    EXPECT_LE(f.patience, 66 * 1.75f + 0.01f);
    EXPECT_NEAR(f.yellow, 0.5 * f.patience, 0.05);
    EXPECT_NEAR(f.red, 0.7 * f.patience, 0.05);
    EXPECT_NEAR(f.left, f.patience, 0.05);
}
