// Level 9 of the Stadium Snacks played from the start pop-up to its end: fans
// come exactly every 5 s (a Normal level) into the five seats, the interior's
// two extra fans come on top of the table's eleven, a waiting fan goes yellow,
// red and out by its patience, and a fan served at once tips by the level.
#include <gtest/gtest.h>

#include "stand_level_play.hpp"

using namespace stands_tests;
using fk::MyConstants;

TEST(SportsLevelScenario, NormalLevelWithTwoExtraFans) {
    kitchen_tests::WorldLevel l("City2", 9, 2, 150);
    MyConstants::TipAmount = 3;
    kitchen_tests::stadiumLessonsSeen(l.d);  // the nachos' lesson would hold the level
    l.load("City2GamePlay");
    double opened = l.d.engine().time.time + 4;
    l.d.step();
    EXPECT_EQ(l.gm->noOfCustomer, 13);

    LevelLog log;
    std::vector<eng::Ref<fk::_CustomerOrderController>> seen;
    // The first fan is served as soon as it sits and tips 10 x fill + 3 into
    // the total; the second is left to wait.
    play(l, opened, 3, log, seen);
    ASSERT_EQ(l.gm->Activecustomers.size(), 1u);
    fk::_CustomerOrderController& first = *l.gm->Activecustomers.front();
    float fill = serveAll(l, first, {"/BratTrays/B1", "/BratTrays/B2", "/BratTrays/B3"});
    EXPECT_TRUE(first.hasTip);
    EXPECT_FLOAT_EQ(l.gm->tip, static_cast<float>(static_cast<int>(10 * fill + 3)));

    play(l, opened, 23, log, seen);
    // The five seats fill on the schedule; walking in takes the same time for all.
    ASSERT_EQ(log.arrivals.size(), 5u);
    double walk = log.arrivals[0] - 1;
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(log.arrivals[i], 1 + 5.0 * static_cast<double>(i) + walk, 0.05) << i;

    // Nobody else is served: every other fan waits out its patience, and the
    // seats take in all thirteen before the level ends.
    play(l, opened, 400, log, seen);
    EXPECT_EQ(log.customers, 13);
    EXPECT_EQ(l.gm->customerLeft, 0);
    EXPECT_TRUE(l.gm->EndGame);

    // The second fan: yellow past half its patience, red from 0.7 and out at
    // the whole of it (level 9: the template's own patience).
    const PatienceRun& f = log.watched;
    EXPECT_GE(f.patience, 42);
    EXPECT_LE(f.patience, 52);
    EXPECT_NEAR(f.yellow, 0.5 * f.patience, 0.05);
    EXPECT_NEAR(f.red, 0.7 * f.patience, 0.05);
    EXPECT_NEAR(f.left, f.patience, 0.05);
}
