// The globe screen: swipes that turn it between world slots and bump at the
// ends, its stillness during the first-run tutorial, the first-opening turn
// and hint of a newly opened world, the wallet texts and what each entry
// writes, the casino button's level, and entering a world through the overlay.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "shell/selection_data_manager.hpp"
#include "shell/selection_tutorial.hpp"
#include "globe_fixture.hpp"
#include "state/currency_controller.hpp"
#include "state/achivement_controller.hpp"
#include "state/ads_test_support.hpp"
#include "state/loading.hpp"
#include "state/my_constants.hpp"
#include "state/task_manager.hpp"
#include "state/ui_controller.hpp"

using namespace shell_tests;

namespace {

// Adds nothing to GlobeFixture except a suite name of its own. A test writes its save files first
// and then calls open(), which launches on the save folder. walletAt() must also come before
// open(), because it only keeps the experience in xp_ and open() copies that into the TotalXp
// preference.
class GlobeScreen : public GlobeFixture {};

// One row of the swipe table: the globe is set to startSlot, dragged by travel and let go, and the
// remaining fields say what must be seen.
struct SwipeCase {
    const char* what;
    int startSlot;
    float travel;     // world units to the left; negative: to the right
    int slotAfter;
    float endTurn;    // where the globe rests afterwards
    float bumpTurn;   // where a bump peaks; NAN when the globe turns or stays
};

// The rows share one launched screen, so a row has to leave the globe at rest and ready for the
// next one. The limit is strict: a travel of 1.0 leaves slot 0 showing, while 1.01 moves on to
// slot 1 at -72 degrees.
TEST_F(GlobeScreen, SwipesTurnBetweenSlotsAndBumpAtTheEnds) {
    const SwipeCase cases[] = {
        {"a travel of exactly one unit does nothing", 0, 1.0f, 0, 0, NAN},
        {"just over one unit to the left shows the next slot", 0, 1.01f, 1, -72, NAN},
        {"to the right from the second slot goes back", 1, -1.5f, 0, 0, NAN},
        {"to the right at the first slot bumps past it", 0, -1.5f, 0, 0, -5},
        {"to the left at the last slot bumps past it", 4, 1.5f, 4, -288, -283},
    };
    open(GlobeScene);
    // Five slots stand 72 degrees apart (360 / 5), and the turn grows more negative with the slot,
    // so slot 3 rests at -216.
    const std::vector<int> slots = {0, -72, -144, -216, -288};
    ASSERT_EQ(globe().z_points, slots);
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The slot number and the drawn rotation are separate state. Both are set here, for
        // example count 4 with -288 degrees, or the swipe would start from a globe whose picture
        // and number disagree.
        globe().count = c.startSlot;
        driver().find(Globe)->setLocalRotation(static_cast<float>(slots[static_cast<size_t>(c.startSlot)]));
        // Also checks the row before: its final wait must have been long enough to allow swiping
        // again.
        ASSERT_TRUE(globe().canrotate);
        swipeLeft(c.travel);
        lift();
        EXPECT_EQ(globe().count, c.slotAfter);
        // NAN marks rows without a bump. The test goes through isnan because a comparison with NAN
        // is false, so near() would fail on those rows.
        if (!std::isnan(c.bumpTurn)) {
            // Looks just before the bump's end, when the globe is nearly at its furthest point,
            // hence the wide tolerance of 0.3. The peak lies 5 degrees from the slot: 0 - 5 = -5
            // at the first one, -288 + 5 = -283 at the last.
            driver().advance(fk::GlobeRotation::BumpSeconds - 0.02);
            EXPECT_TRUE(near(globeTurn(), c.bumpTurn, 0.3f)) << globeTurn();
        }
        // Long enough for a 1.3 second turn, or for a bump and its way back, to finish before the
        // rest position is read.
        driver().advance(1.5);
        EXPECT_TRUE(near(globeTurn(), c.endTurn)) << globeTurn();
        EXPECT_FALSE(eng::isTweening(driver().find(Globe)));
        EXPECT_TRUE(globe().canrotate);
    }
}

// The second swipe starts while the first turn is still moving. The globe must still come to rest
// exactly on slot 2, at -144, so the goal has to come from the slot and not from the angle reached
// at that moment.
TEST_F(GlobeScreen, ANewSwipeMayBeginHalfASecondIntoATurn) {
    open(GlobeScene);
    swipeLeft(2);
    lift();
    EXPECT_FALSE(globe().canrotate);
    EXPECT_FALSE(globe().begin);
    // The small margin gets past the rearm time but stays well inside the turn, so the two states
    // checked next can hold together.
    driver().advance(fk::GlobeRotation::RearmSeconds + 0.05);
    EXPECT_TRUE(globe().canrotate);
    EXPECT_TRUE(eng::isTweening(driver().find(Globe))) << "the 1.3 s turn still runs";
    swipeLeft(2);
    lift();
    EXPECT_EQ(globe().count, 2);
    driver().advance(1.5);
    EXPECT_TRUE(near(globeTurn(), -144));
}

// Covers one long press that causes two bumps. The finger is not lifted between them, so
// swipeLeft() is used here without lift().
TEST_F(GlobeScreen, ADragThatGoesOnPastTheEndBumpsAgain) {
    open(GlobeScene);
    // Press at x = 0 and drag to x = 1.5: a move to the right at the first slot, which can only
    // bump.
    swipeLeft(-1.5f);
    EXPECT_TRUE(globe().begin) << "a bump leaves the swipe running";
    driver().advance(fk::GlobeRotation::BumpSeconds + 0.1);
    ASSERT_TRUE(globe().canrotate);
    // The first bump's return must no longer be pending. Otherwise the same check after the second
    // drag could be met by the old call and would prove nothing about the new bump.
    ASSERT_FALSE(globe().isInvoking("RotateBack"));
    // The finger is still down and still past the threshold.
    driver().drag(screenOf({2.0f, -3.6f}));
    // The finger went from 1.5 to 2.0, only half a unit further. That this bumps again shows the
    // travel is counted from where the press began, not from the last position.
    EXPECT_FALSE(globe().canrotate);
    EXPECT_TRUE(globe().isInvoking("RotateBack")) << "the new bump has its own way back";
    lift();
    driver().advance(fk::GlobeRotation::BumpSeconds - 0.05);
    EXPECT_TRUE(near(globeTurn(), -5, 0.5f)) << globeTurn();
    driver().advance(1.5);
    EXPECT_TRUE(near(globeTurn(), 0));
    EXPECT_EQ(globe().count, 0);
}

TEST_F(GlobeScreen, ASwipeThatStartsOnAWorldTurnsTheGlobeWithoutOpeningIt) {
    open(GlobeScene);
    const eng::Vec2 burger = driver().find("/Globe/Slot0")->position().xy();
    swipeLeft(1.5f, burger);
    lift();
    EXPECT_EQ(globe().count, 1);
    EXPECT_FALSE(active("/Canvas/WorldCard"));
}

// With SelectionTutorialDone at 0 the globe ignores swipes but still takes taps. The swipe of 3
// units is well over the limit, and the wait after it would reveal a turn that started late.
TEST_F(GlobeScreen, TheFirstRunShowsTheTutorialAndHoldsTheGlobe) {
    open(GlobeScene, 0);
    EXPECT_FALSE(globe().canrotate);
    EXPECT_TRUE(active("/Canvas/Tutorial"));
    EXPECT_TRUE(active("/Canvas/Tutorial/Step1"));
    EXPECT_FALSE(active("/Canvas/Tutorial/Step2"));
    swipeLeft(3);
    lift();
    driver().advance(1.5);
    EXPECT_EQ(globe().count, 0);
    EXPECT_TRUE(near(globeTurn(), 0));

    // Tapping the Burger Diner opens its card and moves the tutorial on.
    ASSERT_TRUE(driver().tap("/Globe/Slot0"));
    EXPECT_TRUE(active("/Canvas/WorldCard"));
    EXPECT_EQ(fk::MyConstants::CurrentWorld, "City1");
    EXPECT_FALSE(active("/Canvas/Tutorial/Step1"));
    EXPECT_TRUE(active("/Canvas/Tutorial/Step2"));
}

// The first-run tutorial's bubble stays under a card it did not ask for: a
// tap on the coming-soon slot shows that card on top.
TEST_F(GlobeScreen, TheFirstRunTutorialStaysUnderTheComingSoonCard) {
    open(GlobeScene, 0);
    ASSERT_TRUE(active("/Canvas/Tutorial/Step1"));
    for (int slot : {4}) {
        SCOPED_TRACE(slot);
        const std::string card = "/Canvas/ComingSoon";
        // Slot 4 is brought to the top by setting the state directly, since swipes are held back
        // while the tutorial runs.
        globe().count = slot;
        driver().find(Globe)->setLocalRotation(static_cast<float>(globe().z_points[static_cast<size_t>(slot)]));
        ASSERT_TRUE(driver().tap("/Globe/Slot" + std::to_string(slot)));
        ASSERT_TRUE(active(card));
        ASSERT_TRUE(active("/Canvas/Tutorial")) << "the tutorial still shows";
        // One more frame, so that the draw list read below was built with the card open.
        driver().step();
        // Batches are drawn in list order, so the card is on top if its first panel batch comes
        // after the tutorial's last one. The value -1 means none was found.
        long lastTutorial = -1, cardText = -1;
        const auto& batches = driver().backend().drawList().batches();
        for (size_t i = 0; i < batches.size(); ++i) {
            // rfind with position 0 matches only at the start of the path, so this is a prefix
            // test.
            if (batches[i].source().rfind("/Canvas/Tutorial", 0) == 0) lastTutorial = static_cast<long>(i);
            if (batches[i].source().rfind(card + "/Panel/", 0) == 0 && cardText < 0) cardText = static_cast<long>(i);
        }
        // Both must be found before they are compared: with no tutorial batch at all, any card
        // position would be greater than -1 and the check would pass for nothing.
        ASSERT_GE(lastTutorial, 0);
        ASSERT_GE(cardText, 0);
        EXPECT_GT(cardText, lastTutorial) << "the card's text is drawn over the tutorial";
        ASSERT_TRUE(driver().tap(card + "/Panel/CloseButton"));
    }
}

TEST_F(GlobeScreen, AfterTheFirstLevelTheTutorialStaysAway) {
    open(GlobeScene, 1);
    EXPECT_FALSE(active("/Canvas/Tutorial"));
    ASSERT_TRUE(driver().tap("/Globe/Slot0"));
    // The tutorial object is inactive here, yet find() still returns it, so its step counter can
    // be read. The tap on the world must not have moved it.
    EXPECT_EQ(driver().find("/Canvas/Tutorial")->get<fk::_SelectionTutorial>()->tutorial_count, 0);
}

TEST_F(GlobeScreen, WorldSlotsOpenTheirOwnCards) {
    open(GlobeScene);
    // The order of the rows matters. Slot 1 sets City2 first, so the row for slot 4 can show that
    // the identifier is left alone, and slot 0 then changes it to City1.
    struct { int slot; const char* card; const char* world; } cases[] = {
        {1, "/Canvas/LockCard", "City2"},
        {4, "/Canvas/ComingSoon", "City2"},  // no world there: the identifier stays
        {0, "/Canvas/WorldCard", "City1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // Each slot is tapped where it shows, at the top of the globe.
        globe().count = c.slot;
        driver().find(Globe)->setLocalRotation(static_cast<float>(globe().z_points[static_cast<size_t>(c.slot)]));
        ASSERT_TRUE(driver().tap("/Globe/Slot" + std::to_string(c.slot)));
        EXPECT_TRUE(active(c.card));
        for (const char* other : {"/Canvas/LockCard", "/Canvas/ComingSoon", "/Canvas/WorldCard"}) {
            const bool shown = active(other);
            EXPECT_EQ(shown, std::string(other) == c.card) << other;
        }
        EXPECT_EQ(fk::MyConstants::CurrentWorld, c.world);
        // The card covers the globe until it is closed.
        ASSERT_TRUE(driver().tap(std::string(c.card) + "/Panel/CloseButton"));
        EXPECT_FALSE(active(c.card));
    }
}

// Experience level 5 opens the second world. The waits add up to 2.6 seconds: at 1.9 the globe
// must not have moved, and at 2.6 the two second delay and the turn to -72 must both be over.
TEST_F(GlobeScreen, ANewlyOpenedWorldTurnsTheGlobeAndShowsTheHintOnce) {
    walletAt(5);
    open(GlobeScene);
    EXPECT_TRUE(active("/Canvas/UnlockHint"));
    driver().advance(1.9);
    EXPECT_TRUE(near(globeTurn(), 0)) << "the turn waits two seconds";
    driver().advance(0.7);
    EXPECT_TRUE(near(globeTurn(), -72)) << "towards the Stadium Snacks";
    EXPECT_EQ(globe().count, 0) << "the swipe's slot is not moved";
    EXPECT_EQ(prefs().getInt("SportsRecord"), 1);
    EXPECT_FALSE(active("/Canvas/Worlds/World1/Lock"));
    EXPECT_TRUE(active("/Canvas/Worlds/World2/Lock"));

    // The second entry keeps the preferences, where SportsRecord is now 1. Three seconds would
    // cover the delay and the turn if they were to come again.
    ASSERT_TRUE(load(GlobeScene));
    driver().advance(3);
    EXPECT_FALSE(active("/Canvas/UnlockHint"));
    EXPECT_TRUE(near(globeTurn(), 0));
}

// The wallet starts at 0 of 200 experience, so adding 200 reaches the target exactly, and that is
// enough for level 5. The hint must appear on the live screen, without loading it again.
TEST_F(GlobeScreen, ALevelUpOnTheGlobeOpensTheWorldThere) {
    walletAt(4, 0, 0, 200);
    open(GlobeScene);
    EXPECT_FALSE(active("/Canvas/UnlockHint"));
    fk::CurrencyController::_currencyController->Updatexp(200);
    EXPECT_EQ(fk::CurrencyController::_currencyController->CurrentExperienceLevel, 5);
    EXPECT_TRUE(active("/Canvas/UnlockHint"));
    driver().advance(2.6);
    EXPECT_TRUE(near(globeTurn(), -72));
}

TEST_F(GlobeScreen, TheWalletTextsFollowTheWallet) {
    walletAt(4, 1234, 30, 200);
    open(GlobeScene);
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "1234");
    EXPECT_EQ(text("/Canvas/TopBar/TotalGems"), "7");
    EXPECT_EQ(text("/Canvas/TopBar/XpIcon/CurrentLevel"), "4");
    EXPECT_EQ(text("/Canvas/TopBar/Totalxp"), "30");
    EXPECT_EQ(text("/Canvas/TopBar/targetXp"), "200");
    // The bar shows the share of the target: 30 / 200 = 0.15.
    EXPECT_FLOAT_EQ(driver().find("/Canvas/TopBar/XpBar/Fill")->get<eng::Image>()->fillAmount, 0.15f);

    // A payment elsewhere refreshes the live screen through its static.
    fk::CurrencyController::_currencyController->UpdateCurrency(66);
    fk::_SelectionManager::refreshWallet();
    // 1234 + 66 = 1300.
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "1300");
}

TEST_F(GlobeScreen, TheTrophyOpensTheAchievementListAndTheHubOpensTheTaskList) {
    walletAt(1, 100);
    open(GlobeScene);
    ASSERT_FALSE(driver().active("/AchievementCanvas/AchievementPopup"));
    ASSERT_TRUE(driver().tap("/Canvas/Buttons/AchievementsButton"));
    EXPECT_TRUE(driver().active("/AchievementCanvas/AchievementPopup"));
    std::vector<eng::Object*> roots = eng::allRootObjects();
    EXPECT_EQ(roots.back()->name(), "AchievementCanvas") << "the list is drawn over the screen";

    ASSERT_FALSE(driver().active("/AchievementCanvas/TaskList/TaskPopup"));
    fk::UIcontroller::_uiController->OnClickTaskManagerBtn();
    EXPECT_TRUE(driver().active("/AchievementCanvas/TaskList/TaskPopup"));
}

TEST_F(GlobeScreen, AClaimedAchievementShowsItsCoinsAtOnce) {
    walletAt(1, 100);
    open(GlobeScene);
    fk::AchivementController& list = *fk::AchivementController::_achivementController;
    // The amount is far larger than needed, so one call completes the achievement and it can be
    // claimed.
    ASSERT_TRUE(list.IncreaseTaskCountByGivenAmount(7, "", 1000000)) << "completed";
    list.OnClickClaim(7);
    const int coins = fk::CurrencyController::_currencyController->TotalCurrency();
    // The reward is read from the wallet and not written into the test. Without this check the
    // text comparison would also pass if nothing had been paid and both sides still said 100.
    ASSERT_GT(coins, 100) << "the claim paid";
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), std::to_string(coins));
}

TEST_F(GlobeScreen, TheTwoGemVideoPaysAndShowsTheNewGems) {
    // Declared first, so it is destroyed last, after the scripted networks below.
    ads_tests::AdStateGuard adState;
    walletAt(1, 100);
    // The run's ad service comes from the splash; its networks here fill and
    // have every video watched.
    open("Splash");
    ASSERT_TRUE(load(GlobeScene));
    const std::string before = text("/Canvas/TopBar/TotalGems");
    ads_tests::ScriptedAds net(*fk::AdsManager::Instance);
    fk::AdsManager::Instance->Initialize(false);
    ASSERT_TRUE(ads_tests::until(driver(), [&] { return net.allReady(); }));

    ASSERT_TRUE(driver().tap("/Canvas/Buttons/VideoGemsButton"));
    // The gems arrive some time after the tap, so the test steps until the wallet holds two more
    // than the screen showed before.
    ASSERT_TRUE(ads_tests::until(driver(), [&] { return fk::CurrencyController::_currencyController->TotalGems() ==
                                                        std::stoi(before) + 2; }));
    EXPECT_EQ(text("/Canvas/TopBar/TotalGems"), std::to_string(std::stoi(before) + 2));
}

TEST_F(GlobeScreen, WithTheScreenGoneAWalletRefreshDoesNothingAndThePaymentStands) {
    walletAt(1, 100);
    open(GlobeScene);
    ASSERT_EQ(fk::_SelectionManager::selectionManager.get(), eng::findFirst<fk::_SelectionManager>());
    ASSERT_TRUE(load("City1Store"));
    EXPECT_EQ(fk::_SelectionManager::selectionManager.get(), nullptr);
    fk::CurrencyController::pay([](fk::CurrencyController& w) { w.UpdateCurrency(25); });
    fk::_SelectionManager::refreshWallet();
    // A new controller knows only what LoadDetails() brings in, so finding 100 + 25 = 125 there
    // proves that the payment was stored and not just held in memory.
    fk::CurrencyController standIn;
    standIn.LoadDetails();
    EXPECT_EQ(standIn.TotalCurrency(), 125);
}

TEST_F(GlobeScreen, EveryEntryPaysTheStoredRewardAndRewritesTheWallet) {
    walletAt(1, 100);
    // Launches by hand instead of through open(), because the stored reward has to be in the
    // preferences before the screen is entered. It pays 100 + 30 = 130.
    launch([](eng::Prefs& p) {
        answered(p);
        claimedToday(p);
        p.setInt("SelectionTutorialDone", 1);
        p.setInt("Rewardd", 30);
    });
    ASSERT_TRUE(load(GlobeScene));
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "130");
    // The default of -1 tells a key written as 0 from a key that is missing.
    EXPECT_EQ(prefs().getInt("Rewardd", -1), 0);

    // With nothing stored the wallet file is still written, with the new time.
    driver().deviceClock()->advanceSeconds(3600);
    ASSERT_TRUE(load(GlobeScene));
    const std::string wallet = driver().readSaveFile("Currency.dat").value_or("");
    EXPECT_NE(wallet.find("15:30"), std::string::npos) << wallet;
    // Still 130 and not 160: the reward is not paid a second time.
    EXPECT_NE(wallet.find("TotalCurrency=\"130\""), std::string::npos) << wallet;
}

TEST_F(GlobeScreen, TheCasinoButtonShowsFromExperienceLevelFour) {
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        walletAt(level);
        open(GlobeScene);
        EXPECT_EQ(active("/Canvas/CasinoButton"), level >= 4);
        // Adds up the active balloons, so the check holds whichever one was picked.
        int shown = 0;
        for (const char* b : {"/Balloons/Balloon1", "/Balloons/Balloon2", "/Balloons/Balloon3"}) shown += active(b);
        EXPECT_EQ(shown, 1) << "one balloon at random";
    }
}

// Reaches the globe by way of the menu and its play button instead of loading it directly, then
// enters a world and follows the overlay until the store screen is active.
TEST_F(GlobeScreen, EnteringAWorldLoadsItsTasksAndItsScreenThroughTheOverlay) {
    toMenu([](eng::Prefs& p) {
        answered(p);
        claimedToday(p);
        p.setInt("SelectionTutorialDone", 1);
    });
    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == GlobeScene; }));
    driver().step(2);
    ASSERT_NE(fk::_TaskManager::_taskManager.get(), nullptr);

    fk::MyConstants::CurrentWorld = "City2";
    // Cleared so that the count of one below covers this click alone.
    eng::analytics().clear();
    screen().OnClick("Store");
    // The scene name is the current world followed by the argument: City2 and Store.
    EXPECT_EQ(fk::loading::_loading->SceneName, "City2Store");
    const auto& tasks = fk::_TaskManager::_taskManager->task;
    // Needed before the loop, which would pass on an empty table without checking anything.
    EXPECT_FALSE(tasks.empty()) << "the Stadium Snacks' tasks";
    for (const auto& [id, row] : tasks) EXPECT_TRUE(row) << id;
    EXPECT_TRUE(fk::loading::_loading->IsLoading());
    EXPECT_EQ(events(eng::AnalyticsEvent::Service::App, "Selection Completed").size(), 1u);
    EXPECT_FALSE(active("/WorldData/BurgerRecord")) << "only the picked world's records stay active";
    EXPECT_TRUE(active("/WorldData/SportsRecord"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "City2Store"; }));
}

}  // namespace
