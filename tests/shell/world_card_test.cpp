// The globe's world card: the owned card's figures from a world's record, the
// lock card of a locked and of an unlocked world, buying a world with exactly
// its price (and not with one coin fewer), a purchase interrupted between its
// two saves completed at the next visit, the daily chest's claim, the one-time
// celebrity hint and the coming-soon slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "globe_fixture.hpp"
#include "platform/ui/controls.hpp"
#include "platform/storage/xml_document.hpp"
#include "shell/selection_data_manager.hpp"
#include "state/currency_controller.hpp"
#include "state/data_controller.hpp"
#include "state/selection_files_controller.hpp"
#include "state/my_constants.hpp"
#include "state/task_manager.hpp"

using namespace shell_tests;
using fk::SelectionDataManager;
using fk::WorldCardFigures;

namespace {

// The figures are worked out from plain record fields without a scene. Stars are measured against
// 40 levels, tasks against 25, kitchen upgrades against 46 and interior upgrades against 24.
TEST(WorldCardFigures, FollowTheRecordWithoutDividingByZeroOrGoingBelowZero) {
    struct Case {
        const char* what;
        int one, two, three, tasks, kitchen, interior, coinsTotal;
        float bar1, bar2, bar3, bar4;
        int remaining;
        const char *taskText, *kitchenText, *interiorText;
        float kitchenBar;
    };
    // In the first case 5, 3 and 2 of 40 give bars of 0.125, 0.075 and 0.05, leaving 30 levels and
    // 0.75 for the fourth bar; 15 of 25 is 60%, 23 of 46 is 50% and 6 of 24 is 25%. In the second,
    // 1 of 46 is 2.17%, shown as 2%. The third has 45 stars for 40 levels, so the remainder stops
    // at 0 instead of reaching -5.
    const Case cases[] = {
        {"a world part-way", 5, 3, 2, 15, 23, 6, 55, 0.125f, 0.075f, 0.05f, 0.75f, 30, "60%", "50%", "25%", 0.5f},
        {"one upgrade", 0, 0, 0, 1, 1, 1, 55, 0, 0, 0, 1, 40, "4%", "2%", "4%", 1.f / 46},
        {"more stars than levels", 20, 20, 5, 25, 46, 24, 55, 0.5f, 0.5f, 0.125f, 0, 0, "100%", "100%", "100%", 1},
        {"no upgrade maximum", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 40, "0%", "0%", "0%", 0},
    };
    for (const Case& c : cases) {
        fk::DataController r;
        r.Total1Star = c.one;
        r.Total2Stars = c.two;
        r.Total3Stars = c.three;
        r.NoOfTaskCompleted = c.tasks;
        r.totalUpdates = c.kitchen;
        r.TotalInteriorUpgradeCount = c.interior;
        r.totalCoinsUpgrade = c.coinsTotal;
        // Fixed for every case: against a total of 55 the coins bar is 11 / 55 = 0.2, and against
        // a total of 0 it must be 0 rather than a division by zero.
        r.coinsUpgraded = 11;
        const WorldCardFigures f = WorldCardFigures::of(r);
        EXPECT_FLOAT_EQ(f.bar1, c.bar1) << c.what;
        EXPECT_FLOAT_EQ(f.bar2, c.bar2) << c.what;
        EXPECT_FLOAT_EQ(f.bar3, c.bar3) << c.what;
        // This bar is what the other three leave over, so rounding errors of several floats can
        // add up; a fixed tolerance is used in place of the float comparison.
        EXPECT_NEAR(f.bar4, c.bar4, 1e-6) << c.what;
        EXPECT_EQ(f.remaining, c.remaining) << c.what;
        EXPECT_EQ(f.taskPercentage, c.taskText) << c.what;
        EXPECT_EQ(f.storeUpdates, c.kitchenText) << c.what;
        EXPECT_EQ(f.interiorUpdates, c.interiorText) << c.what;
        EXPECT_FLOAT_EQ(f.storebar, c.kitchenBar) << c.what;
        EXPECT_FLOAT_EQ(f.coinsBar, c.coinsTotal > 0 ? 11.f / c.coinsTotal : 0.f) << c.what;
    }
}

// The tests write save files first, open the globe, act through its buttons and then read either
// the labels or the state objects. Saves written after opening would not be seen until the next
// launch.
class WorldCard : public GlobeFixture {
protected:
    // Replaces the whole file, so each call sets level, coins and gems together. The target
    // experience stays at 5000 and plays no part in these tests.
    void wallet(int level, int coins, int gems) {
        writeSave("Currency.dat", "<item><Currency TargetExperienceLevel=\"5000\" TotalCurrency=\"" + std::to_string(coins) +
                                      "\" TotalGems=\"" + std::to_string(gems) + "\" CurrentExperienceLevel=\"" +
                                      std::to_string(level) + "\"/></item>");
    }
    // Looked up on each call, so it follows a relaunch. The scene must be open, since neither the
    // object nor its component is checked for null.
    SelectionDataManager& cards() { return *driver().find("/DataManager")->get<SelectionDataManager>(); }
    fk::SelectionFilesController& worlds() { return *fk::SelectionFilesController::_selectionfilecontroller; }
    fk::CurrencyController& purse() { return *fk::CurrencyController::_currencyController; }
    // Opens a slot's card as its globe button does.
    void tapSlot(int slot, const char* world) {
        // The world name has to be set before the click, because the click itself carries only the
        // slot number. The step then lets the opened card go through a frame.
        cards().SetWorld(world);
        cards().OnClick(slot);
        driver().step();
    }
    // Presses a button only if a player could: a missing, hidden or disabled one returns false.
    // Wrapping the call in ASSERT_TRUE therefore also checks that the button was on offer.
    bool tapButton(const std::string& path) {
        eng::Object* o = driver().find(path);
        if (!o || !o->activeInHierarchy()) return false;
        auto* b = o->get<eng::Button>();
        if (!b || !b->isInteractable()) return false;
        b->click();
        driver().step();
        return true;
    }
    // The wallet and the status list as the files hold them: a fresh launch reads them.
    void relaunch() { open("Selection"); }
    const std::string Lock = "/Canvas/LockCard/Panel";
    const std::string Card = "/Canvas/WorldCard/Panel";
};

// Level 2 is below the required 5, so the level label and the first description show in place of
// the buy button. The price still appears, in labels of its own.
TEST_F(WorldCard, ALockedWorldShowsItsUnlockLevelAndPriceButNoBuyButton) {
    wallet(2, 100, 1);
    open("Selection");
    tapSlot(1, "City2");
    EXPECT_TRUE(active("/Canvas/LockCard"));
    EXPECT_EQ(text(Lock + "/UnlocksAt/Label"), "UNLOCKS AT XP LEVEL 5");
    EXPECT_FALSE(active(Lock + "/BuyButton"));
    EXPECT_TRUE(active(Lock + "/Descriptions/Desc1"));
    EXPECT_FALSE(active(Lock + "/Descriptions/Desc2"));
    EXPECT_EQ(text(Lock + "/Price/UpgradeCost"), "5000");
    EXPECT_EQ(text(Lock + "/Price/RequiredGems"), "15");
    EXPECT_TRUE(active(Lock + "/Pictures/World1"));
}

// Wallet and price are equal, which pins the comparison as "at least": both balances must end at 0
// and the purchase must still go through.
TEST_F(WorldCard, ExactlyThePriceBuysTheWorldAndItsCardOpensAsOwned) {
    wallet(5, 5000, 15);
    open("Selection");
    tapSlot(1, "City2");
    // Level 5 is exactly the level asked for, so the label gives way to the buy button, which
    // carries the price itself.
    EXPECT_FALSE(active(Lock + "/UnlocksAt"));
    EXPECT_EQ(text(Lock + "/BuyButton/COINSREQ"), "5000");
    EXPECT_EQ(text(Lock + "/BuyButton/GEMSREQ"), "15");
    ASSERT_TRUE(tapButton(Lock + "/BuyButton"));

    EXPECT_FALSE(active("/Canvas/LockCard"));
    EXPECT_TRUE(active("/Canvas/WorldCard"));
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "0");
    EXPECT_EQ(text("/Canvas/TopBar/TotalGems"), "0");
    // The purchase record exists only while a purchase is under way. Left behind, it would be
    // picked up again at the next visit.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / SelectionDataManager::PurchaseFile));

    // From here on the values come from the files, which shows that both the status and the
    // charged wallet were saved and not just changed in memory.
    relaunch();
    EXPECT_EQ(worlds().status.at(1), fk::SelectionFilesController::Bought);
    EXPECT_EQ(purse().TotalCurrency(), 0);
    EXPECT_EQ(purse().TotalGems(), 0);
    tapSlot(1, "City2");
    EXPECT_TRUE(active("/Canvas/WorldCard"));
}

TEST_F(WorldCard, ABoughtWorldIsEnteredWithItsOwnTasksAndStoreScreen) {
    struct Case {
        int slot, level, coins, gems;
        const char *world, *store;
    };
    // Slots and city numbers don't run in parallel: slot 2 holds City4 and slot 3 holds City3.
    // Each wallet is exactly that world's price at its unlock level, which is why the store screen
    // later shows 0 coins.
    for (Case c : {Case{1, 5, 5000, 15, "City2", "City2Store"}, Case{2, 9, 7500, 20, "City4", "City4Store"},
                   Case{3, 13, 10000, 25, "City3", "City3Store"}}) {
        wallet(c.level, c.coins, c.gems);
        open("Splash");  // the run's loading overlay and lists
        ASSERT_TRUE(load("Selection"));
        driver().step();
        tapSlot(c.slot, c.world);
        ASSERT_TRUE(tapButton(Lock + "/BuyButton")) << c.world;
        ASSERT_TRUE(tapButton(Card + "/PlayButton")) << c.world;
        // The change of scene takes several frames, so the test steps until the store is active
        // instead of expecting it right after the tap.
        ASSERT_TRUE(stepUntil([&] { return activeScene() == c.store; })) << c.world;
        driver().step(2);
        EXPECT_EQ(fk::MyConstants::CurrentWorld, c.world);
        // Stops here when there is no task manager, as the next line reads its task list.
        ASSERT_NE(fk::_TaskManager::_taskManager.get(), nullptr);
        EXPECT_FALSE(fk::_TaskManager::_taskManager->task.empty()) << c.world << ": its tasks were loaded";
        EXPECT_NE(driver().find("/StoreScreen"), nullptr);
        EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "0") << c.world;
    }
}

// 4999 coins against a price of 5000, with enough gems. The gems must stay at 15 too, so both
// balances have to be checked before either is charged, and the world stays Unlocked.
TEST_F(WorldCard, OneCoinShortOpensTheOutOfMoneyPopupAndChargesNothing) {
    wallet(5, 4999, 15);
    open("Selection");
    tapSlot(1, "City2");
    ASSERT_TRUE(tapButton(Lock + "/BuyButton"));
    EXPECT_TRUE(active("/Canvas/OutOfMoney"));
    EXPECT_TRUE(active("/Canvas/OutOfMoney/Panel/NoCoins"));
    EXPECT_EQ(purse().TotalCurrency(), 4999);
    EXPECT_EQ(purse().TotalGems(), 15);
    EXPECT_EQ(worlds().status.at(1), fk::SelectionFilesController::Unlocked);
}

// The purchase record holds the wallet before the purchase and the price: 6000 and 20 minus 5000
// and 15 leaves 1000 and 5. A wallet still equal to the "before" values has to be charged, one
// already at 1000 and 5 must not be, and both end the same with the world bought.
TEST_F(WorldCard, APurchaseInterruptedBetweenItsSavesIsCompletedOnce) {
    struct Case {
        const char* what;
        int coinsInFile, gemsInFile;
    };
    // The crash came before the wallet was written, or after it.
    for (Case c : {Case{"wallet not yet charged", 6000, 20}, Case{"wallet already charged", 1000, 5}}) {
        wallet(5, c.coinsInFile, c.gemsInFile);
        // The first round leaves the slot saved as bought, so without this the second round would
        // find its result already there.
        std::filesystem::remove(folder_.path() / "GamePlayStatus.dat");
        writeSave(SelectionDataManager::PurchaseFile,
                  "<item><Purchase Slot=\"1\" CoinsBefore=\"6000\" GemsBefore=\"20\" Coins=\"5000\" Gems=\"15\"/></item>");
        open("Selection");
        driver().step(2);
        EXPECT_EQ(worlds().status.at(1), fk::SelectionFilesController::Bought) << c.what;
        EXPECT_EQ(purse().TotalCurrency(), 1000) << c.what;
        EXPECT_EQ(purse().TotalGems(), 5) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder_.path() / SelectionDataManager::PurchaseFile)) << c.what;
        // A second launch after the recovery: with the record gone, nothing may be charged again.
        relaunch();
        EXPECT_EQ(worlds().status.at(1), fk::SelectionFilesController::Bought) << c.what;
        EXPECT_EQ(purse().TotalCurrency(), 1000) << c.what << ": charged once";
    }
}

// The record gives 5 + 3 + 2 = 10 stars, so 30 of the 40 levels remain. The chest pays half of the
// 7 earned, cut down to 3, which takes the wallet from 10 to 13.
TEST_F(WorldCard, TheOwnedCardShowsTheRecordAndItsChestPaysHalfTheEarnings) {
    wallet(1, 10, 0);
    writeSave("GamePlayData.dat",
              "<item><Burger><Data LevelCount=\"11\" Total1Star=\"5\" Total2Stars=\"3\" Total3Stars=\"2\" "
              "NoOfTaskCompleted=\"15\" TotalUpdates=\"23\" PrevDayEarning=\"7\" TotalCustomersServed=\"42\"/></Burger></item>");
    // The prefs are filled in before the globe loads, so the daily reward and the tutorial are
    // already marked as done when it starts.
    launch([](eng::Prefs& p) {
        answered(p);
        claimedToday(p);
        p.setInt("SelectionTutorialDone", 1);
        p.setInt("ChestFirstBurger", 1);
        p.setString("ChestTimerBurger", "1");  // started long ago: the chest is ready
    });
    ASSERT_TRUE(load("Selection"));
    driver().step();
    tapSlot(0, "City1");
    ASSERT_TRUE(active("/Canvas/WorldCard"));
    EXPECT_EQ(text(Card + "/StarCounts/Count4/remaining"), "30");
    EXPECT_EQ(text(Card + "/Tasks/taskPercentage"), "60%");
    EXPECT_EQ(text(Card + "/Kitchen/storeUpdates"), "50%");
    EXPECT_EQ(text(Card + "/TotalCustomerServed"), "42");
    EXPECT_FLOAT_EQ(cards().bar4->fillAmount, 0.75f);
    // This bar shows its value by position, not by fill: 0.125 of 80 units is a height of 10.
    EXPECT_FLOAT_EQ(cards().bar1->object().localPosition().y, 0.125f * 80);
    EXPECT_EQ(text(Card + "/Chest/Earnings/PrevDayEarning"), "3");
    EXPECT_TRUE(active(Card + "/Chest/ClaimButton/Ready"));

    ASSERT_TRUE(tapButton(Card + "/Chest/ClaimButton"));
    EXPECT_EQ(text(Card + "/Chest/Earnings/PrevDayEarning"), "0");
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "13");
    // A second claim is prevented by disabling the button, not by hiding it.
    EXPECT_FALSE(driver().find(Card + "/Chest/ClaimButton")->get<eng::Button>()->isInteractable());
    relaunch();
    EXPECT_EQ(purse().TotalCurrency(), 13);
    // Wallet and world record are separate saves. If only the wallet were written, the chest would
    // offer the same earnings again after a relaunch.
    EXPECT_EQ(worlds().Gameplays.at(0)->PreviousDayEarning, 0) << "the record was saved";
}

// The record is put at level 20, the first at which the hint appears. A saved flag, not the
// record, keeps it from coming back.
TEST_F(WorldCard, TheCelebrityHintShowsOnceFromLevelTwentyAndASlotWithoutAWorldIsComingSoon) {
    burgerRecord(20);
    open("Selection");
    tapSlot(0, "City1");
    EXPECT_TRUE(active("/Canvas/CelebrityHint"));
    // The flag is already set while the hint is still open, so quitting without closing it counts
    // as having seen it.
    EXPECT_EQ(prefs().getInt("CelebrityTutorial"), 1);
    ASSERT_TRUE(tapButton("/Canvas/CelebrityHint/CloseButton"));
    ASSERT_TRUE(tapButton(Card + "/CloseButton"));
    relaunch();
    tapSlot(0, "City1");
    EXPECT_FALSE(active("/Canvas/CelebrityHint"));

    // Clicked directly, without setting a world name first, since this slot has none.
    cards().OnClick(4);
    EXPECT_TRUE(active("/Canvas/ComingSoon"));
}

}  // namespace
