// What the four worlds' customers share: patience bands and their bar, the
// pause, and the walk out at the level's end, in each real gameplay scene.
#include <gtest/gtest.h>

#include <string>

#include "kitchen_play.hpp"
#include "world_level.hpp"

using namespace kitchen_tests;

namespace {

// Puts one customer per test through the same checks in four worlds, with the parameter giving the
// world, its scene and how its bar shows a band. SeatedCustomer loads the scene and seats a
// customer with 40 seconds of patience and none used, so seconds waited divided by 40 give the
// share used. The tests then let time pass or set the share directly, and run at least one frame
// before they read the new flags or bar.
struct WorldCase {
    const char* world;
    const char* scene;
    bool bySprite;  // the bar swaps pictures rather than colours
};

class EachWorldsCustomer : public ::testing::TestWithParam<WorldCase> {};

}  // namespace

TEST_P(EachWorldsCustomer, PatienceTurnsYellowRedAndLeavesAtItsEnd) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    auto& c = *s.c;
    // With 40 seconds of patience, 19.9 s is a share of 0.4975 and still idle; 0.2 s more makes
    // 0.5025, past the half where frustration starts.
    s.l.d.advance(19.9);
    EXPECT_TRUE(c.idle);
    EXPECT_FALSE(c.frustrate);
    s.l.d.advance(0.2);
    EXPECT_TRUE(c.frustrate);
    EXPECT_FALSE(c.idle);
    // The total is now 27.85 s, a share of 0.696, just short of the red band at 0.7; the next 0.2
    // s brings 0.701.
    s.l.d.advance(7.75);
    EXPECT_FALSE(c.angry);
    s.l.d.advance(0.2);
    EXPECT_TRUE(c.angry);
    EXPECT_NEAR(s.l.fill(c), 1 - c.patienceUsed(), 1e-3);
    s.l.d.advance(11.8);
    EXPECT_FALSE(c.isleaving);
    s.l.d.advance(0.3);
    EXPECT_TRUE(c.isleaving);
}

TEST_P(EachWorldsCustomer, ExactlyTheThresholdIsTheRedBandNotTheEnd) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    s.c->setPatienceUsed(0.7f);
    s.l.d.step();
    EXPECT_TRUE(s.c->angry);
    EXPECT_FALSE(s.c->isleaving);
}

TEST_P(EachWorldsCustomer, ThePauseFlagHoldsThePatience) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    auto& hub = addUiHub();
    hub.GamePause = true;
    // Unpaused, 30 s would use 0.75 of the patience, so a share of 0 shows that the flag stopped
    // the count.
    s.l.d.advance(30);
    EXPECT_FLOAT_EQ(s.c->patienceUsed(), 0);
    hub.GamePause = false;
    s.l.d.advance(1);
    EXPECT_GT(s.c->patienceUsed(), 0);
}

TEST_P(EachWorldsCustomer, TheBarLookFollowsTheBand) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    auto& image = *s.c->bar->get<eng::Image>();
    bool bySprite = GetParam().bySprite;
    // Reads the live image, so call it after the step that updates the bar. A colour bar is told
    // apart by its green channel alone, which is 0 in red.
    auto look = [&] { return bySprite ? image.picture.name : std::to_string(image.color.g); };
    std::string green = look();
    s.c->setPatienceUsed(0.55f);
    s.l.d.step();
    std::string yellow = look();
    s.c->setPatienceUsed(0.75f);
    s.l.d.step();
    std::string red = look();
    EXPECT_NE(green, yellow);
    EXPECT_NE(yellow, red);
    if (bySprite) {
        EXPECT_EQ(green, s.c->greenbar.name);
        EXPECT_EQ(yellow, s.c->yellowbar.name);
        EXPECT_EQ(red, s.c->redbar.name);
    } else {
        EXPECT_EQ(image.color, (eng::Color{1, 0, 0, 1}));
    }
}

TEST_P(EachWorldsCustomer, TheLevelEndSendsEverySeatedCustomerOutTowardsNegativeX) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    s.l.gm->EndGame = true;
    s.l.d.step();
    EXPECT_TRUE(s.c->isleaving);
    EXPECT_EQ(s.c->randomDirection, 1);
}

TEST_P(EachWorldsCustomer, TheLevelEndWaitsForTheNextFrameThatIsNotPaused) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    auto& hub = addUiHub();
    hub.GamePause = true;
    s.l.gm->EndGame = true;
    // EndGame stays set through the paused second, and a single unpaused frame is then enough to
    // act on it.
    s.l.d.advance(1);
    EXPECT_FALSE(s.c->isleaving);
    hub.GamePause = false;
    s.l.d.step();
    EXPECT_TRUE(s.c->isleaving);
}

INSTANTIATE_TEST_SUITE_P(Worlds, EachWorldsCustomer,
                         ::testing::Values(WorldCase{"City1", "City1GamePlay", true},
                                           WorldCase{"City2", "City2GamePlay", false},
                                           WorldCase{"City3", "City3GamePlay", true},
                                           WorldCase{"City4", "City4GamePlay", false}),
                         [](const auto& info) { return std::string(info.param.world); });
