// A returning player meets the daily login reward over a run that starts on
// the splash: day 1 comes up at once and is paid through the wallet file;
// on the globe the device clock jumps a day ahead while the game is in the
// background, and coming back claims day 2 with the globe paused and its
// wallet refreshed; a clock set back before the last claim claims nothing.
#include <gtest/gtest.h>

#include <string>

#include "shell/daily_rewards.hpp"
#include "shell/globe_fixture.hpp"
#include "state/currency_controller.hpp"
#include "state/ui_controller.hpp"

using namespace shell_tests;

namespace {

constexpr const char* Panel = "/DailyRewards/Panel";
constexpr const char* Window = "/DailyRewards/Panel/Window";

class DailyRewardScenario : public GlobeFixture {
protected:
    void backgroundFor(double hours) {
        engine().applicationPause(true);
        driver().deviceClock()->advanceSeconds(hours * 3600);
        engine().applicationPause(false);
        driver().step(4);
    }
    std::string message() { return driver().find(std::string(Window) + "/Message")->get<eng::Text>()->text; }
    std::string due() { return driver().find(std::string(Window) + "/TimeDue")->get<eng::Text>()->text; }
    bool gamePaused() { return fk::UIcontroller::_uiController && fk::UIcontroller::_uiController->GamePause; }
};

TEST_F(DailyRewardScenario, AClaimAcrossADeviceClockChange) {
    walletAt(3, 1000);
    toMenu([](eng::Prefs& p) {
        answered(p);
        p.setInt("SelectionTutorialDone", 1);
        p.setInt("StoreTutorial", 1);
    });
    // Day 1 was claimed on the splash and paid a second later, with no wallet in sight.
    EXPECT_EQ(prefs().getInt("LastReward", 0), 1);
    ASSERT_TRUE(active(Panel));
    EXPECT_EQ(message(), "You got 100 Coins!");
    EXPECT_NE(driver().readSaveFile("Currency.dat")->find("TotalCurrency=\"1100\""), std::string::npos);
    ASSERT_TRUE(driver().tap(std::string(Window) + "/Close"));
    driver().step();
    EXPECT_FALSE(active(Panel));

    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == GlobeScene; }));
    driver().step(3);
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "1100");
    EXPECT_FALSE(active(Panel)) << "nothing more today";

    // A day later by the device clock, while the game was in the background.
    backgroundFor(25);
    EXPECT_EQ(prefs().getInt("LastReward", 0), 2);
    EXPECT_TRUE(active(Panel));
    EXPECT_TRUE(gamePaused()) << "the globe waits while the reward shows";
    EXPECT_EQ(message(), "You got 150 Coins!");
    driver().advance(1.05);
    EXPECT_EQ(fk::CurrencyController::_currencyController->totalcurrency, 1250);
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "1250");
    ASSERT_TRUE(driver().tap(std::string(Window) + "/Close"));
    driver().step();
    EXPECT_FALSE(gamePaused());

    // The clock set back to before that claim: a day's distance either way, but
    // the next claim is still ahead, so nothing is claimed or paid.
    backgroundFor(-30);
    driver().advance(2);
    EXPECT_EQ(prefs().getInt("LastReward", 0), 2);
    EXPECT_EQ(fk::CurrencyController::_currencyController->totalcurrency, 1250);
    EXPECT_EQ(due().substr(0, 19), "Come back in 05:59:") << "54 hours to go, on a clock face: " << due();

    // Forward again to a day after the second claim: day 3.
    backgroundFor(30 + 24 + 0.1);
    EXPECT_EQ(prefs().getInt("LastReward", 0), 3);
    driver().advance(1.05);
    EXPECT_EQ(fk::CurrencyController::_currencyController->totalcurrency, 1450);
}

}  // namespace
