// The daily login reward on the globe: which day each stored claim and clock
// give, the automatic claim with its message, pause and payment a second
// later, the countdown text, the cards' looks, the panel's buttons, and the
// first-run tutorial that holds everything back.
#include <gtest/gtest.h>

#include <string>

#include "globe_fixture.hpp"
#include "shell/daily_rewards.hpp"
#include "platform/storage/xml_document.hpp"
#include "state/currency_controller.hpp"
#include "state/ui_controller.hpp"

using namespace shell_tests;

namespace {

// Drives the daily login reward through a running game and checks what lands in the prefs, the
// wallet, the panel and its cards. openGlobe stores a wallet and a past claim, launches, loads the
// globe and adds the reward object, which decides within two steps whether a day is due. A claim
// is written to the prefs at once, while the coins follow a second later, so tests look at the
// wallet both before and after advancing the clock. The last test needs no scene and checks the
// stored time format alone.
constexpr const char* Panel = "/DailyRewards/Panel";
constexpr const char* Window = "/DailyRewards/Panel/Window";
// A card's path ends in its day number, counted from 1: Cards with "5" appended is the fifth day's
// card.
constexpr const char* Cards = "/DailyRewards/Panel/Window/List/Viewport/Content/Day";
// Indexed from 0 while days count from 1, so day 4 pays DayCoins[3], which is 250.
const int DayCoins[] = {100, 150, 200, 250, 300, 400, 750};

class DailyRewardsTest : public GlobeFixture {
protected:
    // The device clock of the launch (savedIn's).
    static eng::DateTime launchTime() { return eng::DateTime{2024, 3, 9, 14, 30, 0, 0}; }
    // The stored form of a moment relative to the launch clock: 30 gives 08:30 on 8 March, and a
    // negative count gives a time after the launch, so -30 is 20:30 on 10 March.
    static std::string claimedAt(double hoursBefore) {
        return fk::DailyRewards::formatRoundTrip(state_tests::plusSeconds(launchTime(), -hoursBefore * 3600));
    }

    // The globe with the reward object, as a run that started on the splash has it.
    void openGlobe(const std::function<void(eng::Prefs&)>& keys, int tutorialDone = 1, int coins = 1000) {
        // Wallet and prefs are set before the scene loads, because the reward object acts on them
        // as soon as it starts.
        walletAt(3, coins);
        launch([&](eng::Prefs& p) {
            answered(p);
            p.setInt("SelectionTutorialDone", tutorialDone);
            // Runs last, so a test's own keys win over the defaults set above.
            if (keys) keys(p);
        });
        ASSERT_TRUE(load(GlobeScene));
        addRewardObject();
    }
    // The object the splash carries, under its own name.
    void addRewardObject() {
        // The name is set by hand because the path constants and panel() look the object up as
        // /DailyRewards. The two steps let it start and make any claim that is due, so callers can
        // check the result straight away.
        eng::instantiate(*engine().scenes().templateRoot("DailyRewards"))->setName("DailyRewards");
        driver().step(2);
    }
    // Dereferences the live instance, so it may be called only after addRewardObject has run.
    fk::DailyRewards& rewards() { return *fk::DailyRewards::instance(); }
    fk::DailyRewardsInterface& panel() { return *driver().find("/DailyRewards")->get<fk::DailyRewardsInterface>(); }
    fk::DailyRewardUI& card(int day) { return *driver().find(Cards + std::to_string(day))->get<fk::DailyRewardUI>(); }
    int walletCoins() { return fk::CurrencyController::_currencyController->totalcurrency; }
    bool gamePaused() { return fk::UIcontroller::_uiController->GamePause; }
};

TEST_F(DailyRewardsTest, TheStoredClaimAndTheClockDecideTheDayClaimed) {
    struct Case {
        const char* what;
        bool stored;
        double hoursAgo;
        int lastDay;
        int claimed;  // 0: nothing claimed
    };
    const Case cases[] = {
        {"no claim yet gives day 1", false, 0, 0, 1},
        {"23 hours after a claim nothing is due", true, 23, 3, 0},
        {"30 hours after day 3 comes day 4", true, 30, 3, 4},
        {"50 hours after day 5 the cycle starts again", true, 50, 5, 1},
        {"a day after the cycle's last day comes day 1", true, 30, 7, 1},
        {"a stored day past the cycle starts it again", true, 30, 9, 1},
        {"a claim stored 30 hours ahead of the clock counts as a day", true, -30, 2, 0},
    };
    // Each case is a fresh launch with its own stored claim. For 30 hours after day 3 the prefs
    // must end at day 4; for 50 hours after day 5 a day was missed, so they must end at day 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openGlobe([&](eng::Prefs& p) {
            if (!c.stored) return;
            p.setString("LastRewardTime", claimedAt(c.hoursAgo));
            p.setInt("LastReward", c.lastDay);
        });
        // When nothing is due, both keys must be untouched. Comparing the time as exact text also
        // catches a claim that rewrote the time but left the day number alone.
        if (c.claimed == 0) {
            EXPECT_EQ(prefs().getInt("LastReward", 0), c.lastDay) << "nothing claimed";
            EXPECT_EQ(prefs().getString("LastRewardTime"), claimedAt(c.hoursAgo));
            continue;
        }
        EXPECT_EQ(prefs().getInt("LastReward", 0), c.claimed);
        EXPECT_TRUE(active(Panel));
        EXPECT_EQ(rewards().availableReward, 0) << "claimed today";
    }
}

// The stored claim is day 3, 30 hours old, so day 4 is due and pays 250: the wallet goes from 1000
// to 1250.
TEST_F(DailyRewardsTest, AClaimPausesShowsTheMessageAndPaysASecondLater) {
    openGlobe([](eng::Prefs& p) {
        p.setString("LastRewardTime", claimedAt(30));
        p.setInt("LastReward", 3);
    });
    ASSERT_TRUE(active(Panel));
    EXPECT_TRUE(gamePaused());
    EXPECT_EQ(driver().find(std::string(Window) + "/Message")->get<eng::Text>()->text, "You got 250 Coins!");
    eng::DateTime stored;
    ASSERT_TRUE(fk::DailyRewards::parseRoundTrip(prefs().getString("LastRewardTime"), stored));
    // A tick is 100 ns, so dividing by 1e7 gives seconds. The new claim time must lie within 0.1 s
    // of the launch, which shows it was stored before the payment delay.
    EXPECT_NEAR(static_cast<double>(stored.ticks() - launchTime().ticks()) / 1e7, 0.0, 0.1) << "claimed at once";
    EXPECT_TRUE(driver().find(Cards + std::string("5/Tomorrow"))->activeSelf()) << "tomorrow's card is marked";
    // A normalized position of 1 is the top of the list, so day 4 of 7 puts it at 1 - 4/7, about
    // 0.43.
    EXPECT_NEAR(panel().scrollRect->normalizedPosition().y, 1 - 4.0f / 7, 0.01f) << "the list shows the day just claimed";
    EXPECT_EQ(walletCoins(), 1000) << "paid a second later";

    // Just past the one-second delay; the wallet check above must come before this.
    driver().advance(1.05);
    EXPECT_EQ(walletCoins(), 1000 + DayCoins[3]);
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), std::to_string(1000 + DayCoins[3])) << "the globe shows it";
    const std::string file = *driver().readSaveFile("Currency.dat");
    EXPECT_NE(file.find("TotalCurrency=\"1250\""), std::string::npos) << "and the wallet is saved";

    // Days 1 to 4 claimed, 5 to 7 ahead; the countdown runs to tomorrow.
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        const bool claimed = day <= 4;
        EXPECT_EQ(card(day).state,
                  claimed ? fk::DailyRewardState::CLAIMED : fk::DailyRewardState::UNCLAIMED_UNAVAILABLE);
        EXPECT_EQ(card(day).tick->activeSelf(), claimed);
        EXPECT_EQ(card(day).lockImg->activeSelf(), !claimed);
        EXPECT_EQ(card(day).textDay->text, "Day " + std::to_string(day));
    }
    driver().step(3);
    // A little over a second has passed since the claim, so slightly less than 23:59:59 remains,
    // and the part second is cut off.
    EXPECT_EQ(driver().find(std::string(Window) + "/TimeDue")->get<eng::Text>()->text,
              "Come back in 23:59:58 for your next reward");

    ASSERT_TRUE(driver().tap(std::string(Window) + "/Close"));
    driver().step();
    EXPECT_FALSE(active(Panel));
    EXPECT_FALSE(gamePaused()) << "closing the panel lets the game go on";
}

TEST_F(DailyRewardsTest, TheCountdownShowsTwoDigitFieldsAndClaimsWhenItRunsOut) {
    openGlobe([](eng::Prefs& p) {
        // 23 h 58 min 55 s ago leaves 65 seconds until the next reward.
        p.setString("LastRewardTime", claimedAt(23 + 58.0 / 60 + 55.0 / 3600));
        p.setInt("LastReward", 1);
    });
    driver().step(3);
    const std::string due = driver().find(std::string(Window) + "/TimeDue")->get<eng::Text>()->text;
    // The first 19 characters are the 13 of "Come back in " and the 6 of "00:01:". The seconds are
    // left out because the steps already taken use up part of them.
    EXPECT_EQ(due.substr(0, 19), "Come back in 00:01:") << due;
    EXPECT_EQ(prefs().getInt("LastReward", 0), 1);

    // One second more than the 65 that were left, so the countdown runs out while the panel object
    // is live, without a new launch.
    driver().advance(66);
    EXPECT_EQ(prefs().getInt("LastReward", 0), 2) << "claimed on the first check after it fell due";
    EXPECT_TRUE(active(Panel));
    EXPECT_TRUE(gamePaused());
    driver().advance(1.05);
    EXPECT_EQ(walletCoins(), 1000 + DayCoins[1]);
}

TEST_F(DailyRewardsTest, AnAvailableCardLightsUpAndCountsItsAmount) {
    // The card's looks while its day is available, seen before the claim.
    openGlobe({}, 0);
    // With the tutorial not done the claim is held back, so day 1 stays available; otherwise it
    // would already be CLAIMED by the time the test looks.
    fk::DailyRewardUI& first = card(1);
    EXPECT_EQ(first.state, fk::DailyRewardState::UNCLAIMED_AVAILABLE);
    // An available card shows the tick as a claimed one does; the state and the particles are
    // checked as well.
    EXPECT_TRUE(first.tick->activeSelf());
    EXPECT_FALSE(first.lockImg->activeSelf());
    EXPECT_TRUE(first.Particles->activeSelf());
    EXPECT_EQ(first.imageReward->picture.name, "coin");
    EXPECT_EQ(card(2).imageReward->picture.name, "coin_grey");
    EXPECT_EQ(first.textReward->text, "100 Coins");

    // Once in view, the amount counts up from 1 and then shows whole.
    driver().find(Panel)->setActive(true);
    // Part of the way through the count the text is a bare number, so parseInt accepts it; the
    // word "Coins" returns only with the full amount.
    driver().advance(1.1);
    int counted = 0;
    ASSERT_TRUE(eng::XmlDocument::parseInt(first.textReward->text, counted)) << first.textReward->text;
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 100);
    driver().advance(1.0);
    EXPECT_EQ(first.textReward->text, "100 Coins");
}

TEST_F(DailyRewardsTest, BeforeTheFirstLevelNothingOpensOrIsClaimed) {
    openGlobe({}, 0);
    // Five seconds is well beyond the payment delay, so a late claim or payment would show up here
    // too.
    driver().advance(5);
    EXPECT_FALSE(active(Panel));
    EXPECT_FALSE(prefs().has("LastReward"));
    EXPECT_FALSE(prefs().has("LastRewardTime"));
    EXPECT_EQ(walletCoins(), 1000);
    EXPECT_FALSE(gamePaused());
}

TEST_F(DailyRewardsTest, EveryWayOfHidingThePanelEndsItsPause) {
    for (const char* button : {"Close", "CloseWindow", "CloseReward"}) {
        SCOPED_TRACE(button);
        // With no stored time day 1 is due again, so every round starts with the panel open and
        // the game paused, whatever the round before it claimed.
        openGlobe([](eng::Prefs& p) { p.remove("LastRewardTime"); });
        ASSERT_TRUE(active(Panel));
        ASSERT_TRUE(gamePaused());
        // Calls the method by its name on the panel's object, so the three names must match
        // methods that can be invoked this way.
        eng::MethodCall{eng::Ref<eng::Object>(driver().find("/DailyRewards")), button, {}}.invoke();
        driver().step();
        EXPECT_FALSE(active(Panel)) << "keepOpen is off in the game";
        EXPECT_FALSE(gamePaused());
    }
}

TEST_F(DailyRewardsTest, WithoutAWalletInTheSceneTheClaimIsPaidThroughTheWalletFile) {
    walletAt(3, 500);
    launch([](eng::Prefs& p) {
        answered(p);
        p.setInt("SelectionTutorialDone", 1);
    });
    ASSERT_TRUE(load("mainmeny"));
    addRewardObject();
    EXPECT_EQ(prefs().getInt("LastReward", 0), 1);
    driver().advance(1.05);
    // The result is read from the saved file because walletCoins() goes through the scene's
    // currency controller. Day 1 adds 100 to the 500 stored.
    const std::string file = *driver().readSaveFile("Currency.dat");
    EXPECT_NE(file.find("TotalCurrency=\"600\""), std::string::npos) << file;
}

TEST_F(DailyRewardsTest, TheRoundTripTimeReadsBackWithOrWithoutItsOffset) {
    eng::DateTime t;
    ASSERT_TRUE(fk::DailyRewards::parseRoundTrip("2024-03-09T14:30:05.1234567", t));
    // Seven fraction digits are written, but those past the milliseconds come back as zeros.
    EXPECT_EQ(fk::DailyRewards::formatRoundTrip(t), "2024-03-09T14:30:05.1230000") << "the clock keeps milliseconds";
    ASSERT_TRUE(fk::DailyRewards::parseRoundTrip("2024-03-09T14:30:05.1234567+01:00", t));
    EXPECT_EQ(t.second, 5);
    ASSERT_TRUE(fk::DailyRewards::parseRoundTrip("2024-03-09T14:30:05", t));
    // Rejected are an empty text, plain words, month 13, a point with no digits after it, and a
    // stray character after the seconds.
    for (const char* bad : {"", "yesterday", "2024-13-09T14:30:05", "2024-03-09T14:30:05.", "2024-03-09T14:30:05x"})
        EXPECT_FALSE(fk::DailyRewards::parseRoundTrip(bad, t)) << bad;
}

}  // namespace
