// The back key in each kind of screen, the exit pop-up and the pause menu of a
// store screen, on the real scenes reached through the splash: the 3-second
// arming, the two freezes and how each pop-up gives the clock back.
#include <gtest/gtest.h>

#include <string>

#include "shell/pause.hpp"
#include "shell_fixture.hpp"
#include "state/my_constants.hpp"
#include "state/ui_controller.hpp"

using namespace shell_tests;
using Service = eng::AnalyticsEvent::Service;

namespace {

// Presses the back key in the main menu, on the globe and on a store screen, and follows the
// pop-ups and the clock from there. The menu has an exit pop-up of its own, while the store's sits
// under the pause menu and is reached by a second press. Three pieces of shared state steer this:
// Exit::stopAtLoading keeps the key off until 3 seconds into a scene, Exit::stopExitPopUp is up
// during a store pause, and GamePause marks the screen as paused. A test must therefore let those
// 3 seconds pass before a press counts.
constexpr const char* MenuExit = "/ExitPopup/Popup";
constexpr const char* PauseMenu = "/PauseMenu/Popup";
constexpr const char* PausedExit = "/PauseMenu/ExitPopup/Popup";

class BackKey : public ShellFixture {
protected:
    // The two flags are static and outlive the driver, so each test puts them back to their
    // starting values; otherwise a key armed in one test would still be armed in the next.
    void SetUp() override {
        ShellFixture::SetUp();
        fk::Exit::stopAtLoading = true;
        fk::Exit::stopExitPopUp = false;
    }
    // The base class goes first because it destroys the driver. After that no scene object is left
    // to change the flags once they are reset.
    void TearDown() override {
        ShellFixture::TearDown();
        fk::Exit::stopAtLoading = true;
        fk::Exit::stopExitPopUp = false;
    }
    float timeScale() { return engine().time.timeScale; }
    // A scene without a UIcontroller counts as not paused.
    bool paused() { return fk::UIcontroller::_uiController && fk::UIcontroller::_uiController->GamePause; }
    // A world's store screen, with its first level played.
    void toStore() {
        toMenu([](eng::Prefs& p) {
            answered(p);
            claimedToday(p);
            p.setInt("SelectionTutorialDone", 1);
            p.setInt("StoreTutorial", 1);
        });
        // The world is set by hand because the test loads the store directly and does not choose
        // it on the globe.
        fk::MyConstants::CurrentWorld = "City1";
        ASSERT_TRUE(load("City1Store"));
        // Just past the 3-second arming, so the first back() in a test takes effect.
        driver().advance(3.1);
    }
    // Sends the press and runs one frame. The clock stops a frame later than the menu's pop-up
    // opens, so tests that check the freeze add another step.
    void back() {
        driver().pressBack();
        driver().step();
    }
};

TEST_F(BackKey, InTheMainMenuOpensTheExitPopUpWhichNoClosesAndYesQuits) {
    toMenu();
    // 2.5 seconds plus a few frames is still under 3; the 0.6 added below carries the scene past
    // the limit.
    driver().advance(2.5);
    back();
    EXPECT_FALSE(active(MenuExit)) << "the back key waits 3 seconds into a scene";

    driver().advance(0.6);
    eng::analytics().clear();
    back();
    EXPECT_TRUE(active(MenuExit));
    EXPECT_EQ(events(Service::Custom, "ON-EXIT-AD").size(), 1u) << "the exit ad moment ran";
    driver().step();
    EXPECT_EQ(timeScale(), 0) << "one frame later the game stands";

    ASSERT_TRUE(driver().tap("/ExitPopup/Popup/Panel/NoButton"));
    EXPECT_EQ(timeScale(), 1);
    driver().advance(0.3);
    EXPECT_FALSE(active(MenuExit));
    EXPECT_FALSE(engine().quitRequested());

    // The pop-up opens a second time, so No has left the key working. The Yes tap that follows
    // lands while the clock stands at 0.
    back();
    driver().step();
    ASSERT_TRUE(driver().tap("/ExitPopup/Popup/Panel/YesButton"));
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_EQ(events(Service::App, "Complete: Exit Clicked - mainmeny").size(), 1u);
}

TEST_F(BackKey, OnTheGlobeReturnsToTheMainMenu) {
    toMenu([](eng::Prefs& p) {
        answered(p);
        claimedToday(p);
        p.setInt("SelectionTutorialDone", 1);
    });
    ASSERT_TRUE(load("Selection"));
    driver().advance(3.1);
    back();
    EXPECT_FALSE(active(MenuExit));
    EXPECT_EQ(events(Service::App, "Selection Completed : Exit Clicked").size(), 1u);
    ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
}

TEST_F(BackKey, OnAStoreScreenPausesAndASecondPressAsksToQuitOverThePause) {
    toStore();
    back();
    EXPECT_TRUE(active(PauseMenu));
    EXPECT_TRUE(paused());
    EXPECT_TRUE(fk::Exit::stopExitPopUp);
    EXPECT_EQ(timeScale(), 1) << "the clock runs until the pop-up is in";
    driver().advance(0.25);
    EXPECT_EQ(timeScale(), 0);

    back();
    EXPECT_TRUE(active(PausedExit)) << "a paused screen asks to quit";
    driver().step(15);  // the panel scales in over 0.2 s of real time
    ASSERT_TRUE(driver().tap("/PauseMenu/ExitPopup/Popup/Panel/NoButton"));
    // The game clock is at 0, so the closing is timed in frames of real time: 20 frames are about
    // 0.33 s, short of the half second, and 15 more make about 0.58 s, past it.
    driver().step(20);  // a third of a second of real time
    EXPECT_TRUE(active(PausedExit));
    driver().step(15);
    EXPECT_FALSE(active(PausedExit)) << "half a second of real time later";
    EXPECT_TRUE(active(PauseMenu));
    EXPECT_EQ(timeScale(), 0) << "the game stays paused under the pause menu";

    ASSERT_TRUE(driver().tap("/PauseMenu/Popup/Panel/ResumeButton"));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(fk::Exit::stopExitPopUp);
    driver().advance(0.6);
    EXPECT_FALSE(active(PauseMenu));
}

TEST_F(BackKey, AResumeBeforeThePauseMenuIsInLeavesTheClockRunning) {
    toStore();
    back();
    // 0.1 s is before the freeze, which the test above finds in place at 0.25 s. The half second
    // afterwards would expose a freeze that still arrived late.
    driver().advance(0.1);
    ASSERT_TRUE(driver().tap("/PauseMenu/Popup/Panel/ResumeButton"));
    driver().advance(0.5);
    EXPECT_EQ(timeScale(), 1) << "the menu's freeze was called off with it";
}

TEST_F(BackKey, WithThePauseAlreadySetThePauseButtonChangesNothing) {
    toStore();
    // Only the flag is set, with no pop-up opened, so the check is on PauseClicked itself turning
    // back when it finds the flag up.
    fk::UIcontroller::_uiController->GamePause = true;  // a pop-up of the screen is up
    auto* menu = driver().find("/PauseMenu")->get<fk::Pause>();
    menu->PauseClicked();
    driver().advance(0.5);
    EXPECT_FALSE(active(PauseMenu));
    EXPECT_FALSE(fk::Exit::stopExitPopUp);
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(BackKey, AScreenWithoutAPauseMenuIgnoresThePausePath) {
    toStore();
    // The store's Exit reaches the pause menu through this reference; emptying it gives a screen
    // that has none.
    driver().find("/PauseMenu/ExitPopup")->get<fk::Exit>()->pause.reset();
    back();
    driver().advance(0.5);
    EXPECT_FALSE(active(PauseMenu));
    EXPECT_FALSE(active(PausedExit));
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(BackKey, HomeLeavesForTheGlobeAndTheKeyWaitsForTheNextScene) {
    toStore();
    back();
    driver().advance(0.3);
    ASSERT_TRUE(driver().tap("/PauseMenu/Popup/Panel/HomeButton"));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(paused());
    EXPECT_TRUE(fk::Exit::stopAtLoading);
    EXPECT_EQ(events(Service::App, "Home From PAUSE- City1Store").size(), 1u);
    // Home has set stopAtLoading again, so a press while the globe is loading must find the key
    // off.
    back();
    EXPECT_FALSE(active(PausedExit)) << "the back key is off after Home";
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    // The 3 seconds are counted anew in the globe scene: still off at 2.5, armed at about 3.1.
    driver().advance(2.5);
    EXPECT_TRUE(fk::Exit::stopAtLoading);
    driver().advance(0.6);
    EXPECT_FALSE(fk::Exit::stopAtLoading) << "armed 3 seconds into the globe";
}

}  // namespace
