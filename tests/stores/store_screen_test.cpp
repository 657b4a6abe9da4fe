// The Burger Diner's store screen on its real scene: the first-run routing of
// the kitchen store and the tutorials, the globe button, the wallet counters
// following the "wallet texts changed" notice, the level-up pop-up with its
// count-ups, the out-of-money pop-up of an unaffordable upgrade, and the
// development shortcuts that only a development build binds.
#include <gtest/gtest.h>

#include <string>

#include "kitchen/level_clock.hpp"
#include "platform/core/engine.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/graphic.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/inapp_store_controller.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "state/task_manager.hpp"
#include "state/ui_controller.hpp"
#include "state/wallet_texts.hpp"
#include "stores/store_screen_manager.hpp"
#include "stores/world_interior_stores.hpp"
#include "stores/world_kitchen_stores.hpp"
#include "support/engine_test.hpp"

using namespace fk;
using namespace state_tests;

namespace {

// The pop-up opens and closes by its scale, so the tests read 1 as open and 0 as shut instead of
// asking whether it is active.
const std::string Popup = "/Canvas/City1StorePopup";

// First-run keys in the order used by the brace lists below, with 1 for done and 0 for still to
// do. {1, 0, 1} therefore means that only the kitchen store tutorial is outstanding.
struct Prefs {
    int selectionDone, storeTutorial, interiorTutorial;
};

// Gives each test a save folder and restored constants, but no engine until open() or the test
// makes one, because the keys and message must be in place before the scene loads. d_ is declared
// last so that it is destroyed first, while the folder still exists and before the constants are
// put back. Repeated open() calls within one test share the same folder.
class StoreScreen : public ::testing::Test {
protected:
    void SetUp() override { testing_support::registerTestTypes(); }

    // The screen reached with these first-run keys and this message.
    StoreScreenManager& open(Prefs p, const std::string& message = "") {
        // The new driver is constructed before the assignment destroys the old one. Tests that
        // open the screen in a loop therefore reset d_ at the end of each pass, so that two
        // engines don't exist together.
        d_ = std::make_unique<eng::TestDriver>(savedIn(folder_.path()));
        eng::Prefs& prefs = d_->engine().prefs();
        // The keys, the world and the message are written before loadScene, since the screen
        // chooses its route while it starts. Setting them after the two steps would be too late.
        prefs.setInt("SelectionTutorialDone", p.selectionDone);
        prefs.setInt("StoreTutorial", p.storeTutorial);
        prefs.setInt("StoreInteriorTutorial", p.interiorTutorial);
        MyConstants::CurrentWorld = "City1";
        MyConstants::message = message;
        EXPECT_TRUE(d_->loadScene("City1Store"));
        d_->step(2);
        StoreScreenManager* screen = StoreScreenManager::_storeScreenManager.get();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    float popupScale() { return d_->find(Popup)->localScale().x; }
    bool active(const std::string& path) { return d_->active(path); }
    std::string text(const std::string& path) { return d_->find(path)->get<eng::Text>()->text; }
    CurrencyController& wallet() { return *CurrencyController::_currencyController.get(); }

    TempFolder folder_;
    ConstantsGuard constants_;
    std::unique_ptr<eng::TestDriver> d_;
};

// One start of the screen and what it should leave visible. In all the rows below, storeButton is
// the opposite of an open pop-up, as the button is hidden while the store is open.
struct Routing {
    const char* what;
    Prefs prefs;
    const char* message;
    float popup;  // the kitchen store pop-up's scale after the start
    bool storeButton, globeHint, storeTutorial, decorTutorial;
};

// The rows show which condition wins. With {1, 0, 1} or {1, 1, 0} an unfinished tutorial opens the
// store without any message. With {1, 1, 1} it opens only for "ShowStore". With {0, 0, 0} it stays
// shut even for that message.
TEST_F(StoreScreen, StartRoutesTheFirstRunTutorialsAndTheKitchenStore) {
    const Routing cases[] = {
        // Before the first level the store stays shut whatever the result screen asked.
        {"globe tutorial running, asked to open", {0, 0, 0}, "ShowStore", 0, true, true, false, false},
        {"after the first level", {1, 0, 1}, "", 1, false, false, true, false},
        {"back from a level", {1, 1, 1}, "ShowStore", 1, false, false, false, false},
        {"from the globe", {1, 1, 1}, "", 0, true, false, false, false},
        {"decor tutorial not done", {1, 1, 0}, "", 1, false, false, false, true},
    };
    for (const Routing& c : cases) {
        open(c.prefs, c.message);
        EXPECT_FLOAT_EQ(popupScale(), c.popup) << c.what;
        EXPECT_EQ(active("/Canvas/KitchenStoreButton"), c.storeButton) << c.what;
        EXPECT_EQ(active("/Canvas/GlobeTutorialHint"), c.globeHint) << c.what;
        EXPECT_EQ(active("/Canvas/StoreTutorial"), c.storeTutorial) << c.what;
        EXPECT_EQ(active("/Canvas/DecorTutorial"), c.decorTutorial) << c.what;
        // The start uses the message up even when it doesn't act on it, as in the first row, so an
        // old request can't open the store on a later visit.
        EXPECT_EQ(MyConstants::message, "") << c.what;
        EXPECT_TRUE(active("/Canvas/City1LevelPopup/Map")) << c.what;
        d_.reset();
    }
}

TEST_F(StoreScreen, TheGlobeButtonWorksOnceTheKitchenStoreTutorialIsDone) {
    open({1, 0, 1});
    // The tap itself succeeds because the button is there to be hit; the refusal lies in its
    // handler. The three steps give a scene change time to show if one had been requested.
    ASSERT_TRUE(d_->tap("/Canvas/Buttons/GlobeButton"));
    d_->step(3);
    EXPECT_EQ(d_->engine().scenes().activeName(), "City1Store");

    // The key changes while the screen is running and nothing is reloaded, so the second tap
    // passes only if the handler reads the key at the time of the tap.
    d_->engine().prefs().setInt("StoreTutorial", 1);
    ASSERT_TRUE(d_->tap("/Canvas/Buttons/GlobeButton"));
    // A scene change takes effect some steps after the request, so the test waits for it, with a
    // limit of 30.
    EXPECT_TRUE(d_->stepUntil([this] { return d_->engine().scenes().activeName() == "Selection"; }, 30));
}

TEST_F(StoreScreen, TheKitchenStoreButtonOpensTheStoreAndItsCloseBringsTheButtonBack) {
    open({1, 1, 1});
    ASSERT_TRUE(d_->tap("/Canvas/KitchenStoreButton"));
    EXPECT_FLOAT_EQ(popupScale(), 1);
    EXPECT_FALSE(active("/Canvas/KitchenStoreButton"));
    ASSERT_TRUE(d_->tap(Popup + "/Close"));
    EXPECT_FLOAT_EQ(popupScale(), 0);
    EXPECT_TRUE(active("/Canvas/KitchenStoreButton"));
}

TEST_F(StoreScreen, TheCountersFollowTheWalletTextsNotice) {
    StoreScreenManager& screen = open({1, 1, 1});
    CurrencyController& w = wallet();
    // Only the controller's values change here. The texts keep showing 0 until the notice is sent,
    // which the next check relies on.
    w.TotalCurrency(1234);
    w.TotalGems(17);
    w.totalxp = 30;
    w.TargetExperienceLevel = 75;
    w.CurrentExperienceLevel = 3;
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "0") << "nothing refreshes before the notice";
    WalletTexts::changed();
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "1234");
    EXPECT_EQ(text("/Canvas/TopBar/TotalGems"), "17");
    EXPECT_EQ(text("/Canvas/XpGroup/Totalxp"), "30");
    EXPECT_EQ(text("/Canvas/XpGroup/targetXp"), "75");
    EXPECT_EQ(text("/Canvas/XpGroup/XpIcon/CurrentLevel"), "3");
    // The bar shows the share of the target reached: 30 / 75 = 0.4.
    EXPECT_FLOAT_EQ(screen.xpbar->fillAmount, 0.4f);

    // The shop's fly-in refreshes the counters when it lands.
    w.TotalCurrency(1254);
    // Calls the landing step directly instead of playing the animation. No notice is sent by the
    // test this time, so the new total can only come from that call.
    eng::findAll<InappStoreController>(true).at(0)->AfterCoinsAnim();
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "1254");
}

// Level 3 takes its reward from the table, and level 70 from the rule for levels beyond it, so
// both sources are covered by the same steps.
TEST_F(StoreScreen, TheLevelUpPopupCountsUpToTheTableEntryOrTheWalletRule) {
    struct Case {
        int level, coins, gems;
    };
    // Entry 3 of the table; level 70 is past its 60 entries: 50 x 69 coins and 6 gems.
    for (Case c : {Case{3, 100, 3}, Case{70, 3450, 6}}) {
        StoreScreenManager& screen = open({1, 1, 1});
        // Has to come before levelUP(), which takes both the headline and the reward from the
        // current level.
        wallet().CurrentExperienceLevel = c.level;
        screen.levelUP();
        EXPECT_TRUE(active("/Canvas/LevelUpPopup"));
        EXPECT_EQ(text("/Canvas/LevelUpPopup/Panel/Experience"), "You Have Reached Experience Level " + std::to_string(c.level));
        d_->step();
        EXPECT_EQ(text("/Canvas/LevelUpPopup/Panel/Rewards/Coins"), "2") << "climbs one a frame";
        // At one coin a frame, 3450 could not be reached in 1.1 s at any ordinary frame rate. The
        // check therefore also shows that the count ends on the full amount instead of climbing
        // all the way.
        d_->advance(1.1);
        EXPECT_EQ(text("/Canvas/LevelUpPopup/Panel/Rewards/Coins"), std::to_string(c.coins));
        EXPECT_EQ(text("/Canvas/LevelUpPopup/Panel/Rewards/Gems"), std::to_string(c.gems));
        d_.reset();
    }
}

TEST_F(StoreScreen, AnUnaffordableUpgradeOpensTheOutOfMoneyPopup) {
    open({1, 1, 1}, "ShowStore");
    BurgerStoreManager* store = BurgerStoreManager::_burgerStoreManager.get();
    ASSERT_NE(store, nullptr);
    eng::Object* first = store->buttons->child(0);
    {
        // The inner block limits the sender to the item's button. It has ended by the time
        // UpdateClick() runs, which works on the item selected here.
        eng::ui::SenderScope sender(first);
        store->OnCLick(0);
    }
    // A precondition of the test: with coins in the wallet the upgrade could go through and no
    // pop-up would be due.
    ASSERT_EQ(wallet().TotalCurrency(), 0);
    store->UpdateClick();
    EXPECT_TRUE(active("/Canvas/OutOfMoney"));
    EXPECT_TRUE(active("/Canvas/OutOfMoney/Panel/NoCoins"));
    EXPECT_EQ(wallet().TotalCurrency(), 0);
}

TEST_F(StoreScreen, TheHubHandsTheBadgesToTheListsAndTheGlowsFollowTheUnclaimedCounts) {
    // Doesn't use open(), which goes straight to the store. The same driver visits the globe first
    // and then the store, so the lists created there are still alive when the store screen hands
    // them its badges.
    d_ = std::make_unique<eng::TestDriver>(savedIn(folder_.path()));
    ASSERT_TRUE(d_->loadScene("Selection"));  // the run's task and achievement lists come with the globe
    d_->step(2);
    MyConstants::CurrentWorld = "City1";
    ASSERT_TRUE(d_->loadScene("City1Store"));
    d_->step(2);
    _TaskManager* tasks = _TaskManager::_taskManager.get();
    AchivementController* achievements = AchivementController::_achivementController.get();
    ASSERT_TRUE(tasks && achievements);
    const std::string taskBadge = "/Canvas/Buttons/TaskButton/Badge/NotClaimedText";
    const std::string achievementBadge = "/Canvas/Buttons/AchievementsButton/Badge/notClaimed";
    // Compares object identity, which proves that the lists hold this scene's badges and not ones
    // left from the globe scene.
    EXPECT_EQ(tasks->NotClaimedText.get(), d_->find(taskBadge));
    EXPECT_EQ(achievements->NotClaimedText.get(), d_->find(achievementBadge));
    EXPECT_EQ(text(taskBadge), std::to_string(tasks->NoOfTaskToBeClaimed()));
    EXPECT_EQ(text(achievementBadge), std::to_string(achievements->NoOfTaskToBeClaimed()));

    // Setting a count rewrites its badge text at once, but the glows change only on the refresh
    // calls below. refreshRays() serves the achievements button and refreshTaskRays() the task
    // button.
    tasks->NoOfTaskToBeClaimed(2);
    achievements->NoOfTaskToBeClaimed(3);
    EXPECT_EQ(text(taskBadge), "2");
    EXPECT_EQ(text(achievementBadge), "3");
    UIcontroller::refreshRays();
    UIcontroller::refreshTaskRays();
    EXPECT_TRUE(active("/Canvas/Buttons/TaskButton/Glow"));
    EXPECT_TRUE(active("/Canvas/Buttons/AchievementsButton/Glow"));
    achievements->NoOfTaskToBeClaimed(0);
    UIcontroller::refreshRays();
    EXPECT_FALSE(active("/Canvas/Buttons/AchievementsButton/Glow"));
}

// The diner's task lesson: a pointer at the task button, shown once, after the
// first finished decor upgrade that leaves a task to claim; tapping the button
// under it opens the task list and puts the lesson away.
TEST_F(StoreScreen, TheTaskLessonPointsAtTheTaskButtonOnceAndItsTapOpensTheTasks) {
    d_ = std::make_unique<eng::TestDriver>(savedIn(folder_.path()));
    ASSERT_TRUE(d_->loadScene("Selection"));
    d_->step(2);
    eng::Prefs& prefs = d_->engine().prefs();
    // With the three first-run tutorials marked done, none of them is on screen to get in the way
    // of the lesson.
    prefs.setInt("SelectionTutorialDone", 1);
    prefs.setInt("StoreTutorial", 1);
    prefs.setInt("StoreInteriorTutorial", 1);
    MyConstants::CurrentWorld = "City1";
    ASSERT_TRUE(d_->loadScene("City1Store"));
    d_->step(2);
    _TaskManager* tasks = _TaskManager::_taskManager.get();
    BurgerInteriorStoreManager* decor = BurgerInteriorStoreManager::_burgerInteriorStoreManager.get();
    ASSERT_TRUE(tasks && decor && tasks->TaskPopup);
    const std::string lesson = "/Canvas/TaskTutorial";
    EXPECT_EQ(decor->TaskTutorial.get(), d_->find(lesson));

    // An upgrade with nothing to claim must not use the lesson up: the saved key stays 0, so the
    // lesson is still due for the next upgrade.
    tasks->NoOfTaskToBeClaimed(0);
    decor->UpdateDone(0);
    d_->step();
    EXPECT_FALSE(active(lesson)) << "no task to claim yet";
    EXPECT_EQ(prefs.getInt("TaskTutorial", 0), 0);

    tasks->NoOfTaskToBeClaimed(1);
    decor->UpdateDone(1);
    d_->step();
    EXPECT_TRUE(active(lesson + "/Step1/Bubble"));
    // The key is saved when the lesson appears, not when it is dismissed, so leaving the screen
    // midway counts as having seen it.
    EXPECT_EQ(prefs.getInt("TaskTutorial", 0), 1);

    ASSERT_TRUE(d_->tap("/Canvas/Buttons/TaskButton"));
    d_->step();
    EXPECT_FALSE(active(lesson));
    EXPECT_TRUE(tasks->TaskPopup->activeInHierarchy());

    // The key is 1 by now, so a third finished upgrade must not bring the lesson back.
    decor->UpdateDone(2);
    d_->step();
    EXPECT_FALSE(active(lesson)) << "shown once";
}

TEST(DevelopmentShortcuts, AreBoundOnlyInADevelopmentBuild) {
    testing_support::registerTestTypes();
    // The expected result follows the build being tested: the same checks demand that the
    // shortcuts are present in a development build and absent in any other. Only the type registry
    // is read, so no engine or scene is needed.
    const bool development = CLock::developmentKeys();
    const eng::TypeInfo* screen = eng::registry().find("StoreScreenManager");
    ASSERT_NE(screen, nullptr);
    for (const char* shortcut : {"OnclickCheat", "OnclickCheatGems", "OnclickCheatxp", "REsetCLick"})
        EXPECT_EQ(screen->method(shortcut) != nullptr, development) << shortcut;
    for (const char* store : {"BurgerStoreManager", "SportsStoreManager", "BakeryStoreManager", "GourmetStoreManager"})
        EXPECT_EQ(eng::registry().find(store)->method("ResetAll") != nullptr, development) << store;
}

}  // namespace
