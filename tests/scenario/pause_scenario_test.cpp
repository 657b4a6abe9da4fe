// A Burger Diner level paused from its HUD: a minute of real time under the
// pause menu moves neither the level clock nor a customer's patience nor a
// patty on the grill, and Resume lets all three go on. The full reset from the
// same pause menu still finds its way to the main menu, although the menu had
// stopped the clock.
#include <gtest/gtest.h>

#include "kitchen/cooking_station.hpp"
#include "kitchen/level_clock.hpp"
#include "shell/pause.hpp"
#include "state/ui_controller.hpp"

using namespace kitchen_tests;

namespace {

constexpr const char* PauseButton = "/HUD/PauseButton";
constexpr const char* Resume = "/PauseMenu/Popup/Panel/ResumeButton";

struct Snapshot {
    float clock, patience, cooking;
};

struct PausedLevel : CookingLevel {
    fk::_CustomerOrderController* customer = nullptr;
    fk::_CookingScript* patty = nullptr;

    PausedLevel() : CookingLevel(3) {
        fk::Exit::stopAtLoading = true;
        fk::Exit::stopExitPopUp = false;
        customer = &l.nextSeated();
        EXPECT_TRUE(d().tap(PattyBox));
        patty = itemIn(grillSlot(1));
        d().advance(0.5);
    }
    ~PausedLevel() {
        fk::Exit::stopAtLoading = true;
        fk::Exit::stopExitPopUp = false;
    }
    Snapshot now() { return {d().find("/LevelClock")->get<fk::CLock>()->t, l.fill(*customer), patty->t}; }
};

TEST(PauseScenario, AMinuteUnderThePauseMenuMovesNothingAndResumeGoesOn) {
    PausedLevel p;
    ASSERT_TRUE(p.patty);
    ASSERT_FALSE(p.patty->isCooked) << "still cooking when the player pauses";
    ASSERT_TRUE(p.d().tap(PauseButton));
    p.d().step(15);  // the menu is in and the clock has stopped
    EXPECT_EQ(p.d().engine().time.timeScale, 0);
    EXPECT_TRUE(fk::UIcontroller::_uiController->GamePause);
    const Snapshot before = p.now();

    p.d().step(60 * 60);  // a minute of real time
    const Snapshot after = p.now();
    EXPECT_EQ(after.clock, before.clock);
    EXPECT_EQ(after.patience, before.patience);
    EXPECT_EQ(after.cooking, before.cooking);
    EXPECT_TRUE(p.d().active("/PauseMenu/Popup"));

    ASSERT_TRUE(p.d().tap(Resume));
    EXPECT_EQ(p.d().engine().time.timeScale, 1);
    p.d().advance(1.0);
    const Snapshot resumed = p.now();
    EXPECT_GT(resumed.clock, before.clock);
    EXPECT_LT(resumed.patience, before.patience);
    EXPECT_TRUE(resumed.cooking > before.cooking || p.patty->isCooked);
    // The clock picked up where it stood: one second of play, not a minute.
    EXPECT_LT(resumed.clock - before.clock, 2.0f / 180.0f);
    EXPECT_FALSE(p.d().active("/PauseMenu/Popup"));
}

TEST(PauseScenario, TheResetFromThePauseMenuReachesTheMainMenu) {
    PausedLevel p;
    keepLoadingOverlay();
    ASSERT_TRUE(p.d().tap(PauseButton));
    p.d().step(30);
    ASSERT_EQ(p.d().engine().time.timeScale, 0);
    ASSERT_TRUE(p.d().tap("/PauseMenu/Popup/Panel/SettingsButton"));
    ASSERT_TRUE(p.d().active("/PauseMenu/Popup/Setting"));
    ASSERT_TRUE(p.d().tap("/PauseMenu/Popup/Setting/ResetButton"));
    EXPECT_EQ(p.d().engine().time.timeScale, 1) << "the way back runs on game time";
    EXPECT_TRUE(fk::UIcontroller::_uiController->GamePause) << "the level stands meanwhile";
    EXPECT_FALSE(fk::Exit::stopExitPopUp);
    ASSERT_TRUE(p.d().stepUntil([&] { return p.d().engine().scenes().activeName() == "mainmeny"; }, 60 * 10));
}

}  // namespace
