// A Burger Diner level in a real window (under Xvfb in CI): level 3 in play
// with its bun basket, toppings, grill and cola machine working, level 1
// showing the first step of its tutorial, a late level with its fryer, shake
// mixer and cupcake tray in use, and the result screen; the pictures go to
// docs/screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kitchen/game_manager.hpp"
#include "kitchen/level_clock.hpp"
#include "kitchen/tap_ingredient.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/storage/prefs.hpp"
#include "screenshot_support.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/state_test_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

TEST(BurgerLevelScreenshot, ALevelInPlay) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City1", 3, 100, "burger-level");
    r.png = "burger_level.png";
    r.seconds = 15;  // the first customers are seated and the cup is full
    r.prepare = [](Engine&) {
        inEnglish();
        // The player's taps, at the times a quick player makes them: two buns,
        // a patty, the cooked patty onto the first bun, then cheese on it.
        // Play opens once the start pop-up has gone, about 4 s in.
        tapAt(4.5f, "/BunBasket");
        tapAt(4.8f, "/BunBasket");
        tapAt(5.1f, "/PattyBox");
        tapAt(5.4f, "/PattyBox");
        tapAt(13.6f, "/PattyBox/GrillSlots/G1/PattySlot(Clone)");
        tapAt(14.0f, "/Toppings/CheeseBowl/Cheese");
    };
    shootForDocs(r);
}

TEST(BurgerLevelScreenshot, TheFirstTutorialStep) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City1", 1, 100, "burger-tutorial");
    r.png = "burger_tutorial.png";
    r.seconds = 8.5;  // the bun basket asks for its introduction, shown 7 s later
    r.prepare = [](Engine&) { inEnglish(); };
    shootForDocs(r);
}

// The experience bar fills to the points the player has (5 of 50 here) and the
// clock face fills with the share of the time used (half of it here).
TEST(BurgerLevelScreenshot, TheHudShowsExperienceAndTimeAsTheyAre) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City1", 3, 100, "burger-hud");
    r.seconds = 5;
    eng::Rect xp, hand;
    std::string points, target;
    r.prepare = [&](Engine&) {
        inEnglish();
        after(4.5f, [&] {
            if (auto* gm = findFirst<fk::_GameManager>()) gm->UpdateXp(5);
            if (auto* clock = findFirst<fk::CLock>()) clock->t = 0.5f;
            points = findPath("/HUD/XpText")->get<eng::Text>()->text;
            target = findPath("/HUD/XpTarget")->get<eng::Text>()->text;
            xp = screenRect("/HUD/XpBar");
            hand = screenRect("/LevelClock/Face/Hand");
        });
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    EXPECT_EQ(points, "5");
    EXPECT_EQ(target, "50");
    ASSERT_GT(xp.w, 0);
    ASSERT_GT(hand.w, 0);

    const eng::Capture::Pixel green{76, 209, 55};  // the bar's fill
    int y = static_cast<int>(xp.y + xp.h / 2);
    EXPECT_TRUE(near(shot.at(static_cast<int>(xp.x + xp.w * 0.05f), y), green, 12))
        << describe(shot.at(static_cast<int>(xp.x + xp.w * 0.05f), y));
    for (float share : {0.3f, 0.6f, 0.9f})
        EXPECT_FALSE(near(shot.at(static_cast<int>(xp.x + xp.w * share), y), green, 40))
            << "the bar is filled at " << share << ": " << describe(shot.at(static_cast<int>(xp.x + xp.w * share), y));

    // Clockwise from the top: the right half is the time used, the left half the face.
    int cy = static_cast<int>(hand.y + hand.h / 2);
    eng::Capture::Pixel used = shot.at(static_cast<int>(hand.x + hand.w * 0.72f), cy);
    eng::Capture::Pixel left = shot.at(static_cast<int>(hand.x + hand.w * 0.28f), cy);
    EXPECT_TRUE(near(used, {232, 84, 44}, 12)) << describe(used);
    EXPECT_TRUE(near(left, {255, 250, 240}, 12)) << describe(left);
}

TEST(BurgerLevelScreenshot, ALateLevelWithItsFryerShakeMixerAndCupcakes) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City1", 38, 100, "burger-sides");
    fk::MyConstants::IngredientCount[9] = 3;   // the fryer's top level: four fry boxes, 8 s a batch
    fk::MyConstants::IngredientCount[23] = 2;  // the mixer's: 8 s a batch
    r.png = "burger_sides.png";
    r.seconds = 16;  // both batches done, the fryer frying again, three customers seated
    r.prepare = [](Engine& e) {
        inEnglish();
        e.prefs().setInt("CTutorial", 1);  // the dessert lesson has been taken
        tapAt(4.5f, "/Fryer");
        tapAt(4.7f, "/ShakeMixer");
        tapAt(13.5f, "/Fryer");
    };
    shootForDocs(r);
}

TEST(BurgerLevelScreenshot, TheResultScreen) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City1", 3, 100, "burger-result");
    fk::MyConstants::TargetCoins = 20;
    r.png = "burger_result.png";
    r.seconds = 32;  // two serves, time up at 17 s, the coins collected, the counting done
    r.prepare = [](Engine&) {
        inEnglish();
        // A burger for the first customer and a cola for the second, then time is up.
        tapAt(4.5f, "/BunBasket");
        tapAt(5.1f, "/PattyBox");
        tapAt(13.6f, "/PattyBox/GrillSlots/G1/PattySlot(Clone)");
        tapAt(14.2f, "/Plates/P1");
        tapAt(14.6f, "/ColaMachine/L0/C1");
        after(17.f, [] {
            if (auto* clock = findFirst<fk::CLock>()) clock->t = 1;
        });
    };
    shootForDocs(r);
}

}  // namespace
