// The four worlds' stores: their set-up (locks, new-item badges, the scroll
// to the first unseen item, ticks, the recommendation), the dessert refill,
// the diner's burn-proof switch, the bookkeeping in the world's record after a
// purchase, the interior tab and the stadium's Next.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "store_rig.hpp"
#include "stores/interior_store_link.hpp"

using namespace fk;
using namespace store_tests;

namespace {

// Despite its name this only sets the level from which the item opens. The world's levelCount
// decides the rest: at 5, locked(1) is open and locked(9) is shut. An equal count opens it too, as
// locked(6) shows at levelCount 6 in the recommendation cases.
ItemSpec locked(int unlockAt) {
    ItemSpec s = coinItem(2);
    s.unlockAt = unlockAt;
    return s;
}

TEST(WorldStoreSetUp, LocksBadgesTicksAndTheFirstUnseenItem) {
    StoreRig<BakeryStoreManager> rig;
    BakeryDataManager::_BakeryDataController->levelCount = 5;
    // Position 0 is open and seen, 1 and 3 are open and unseen, 2 is shut. The scroll must
    // therefore stop at 104, the offset of position 1, and not at 208 or 312.
    std::vector<ItemSpec> items{coinItem(2), locked(1), locked(9), locked(1)};
    items[0].seen = true;
    items[1].scrollPos = 104;
    items[2].scrollPos = 208;
    items[3].scrollPos = 312;
    MyConstants::IngredientCount[3] = 2;  // a locked item's stored level sets no ticks
    // IDs count from one and positions from zero, so ID 3 is the locked item at position 2. Its
    // stored level of 2 must stay invisible while it is shut.
    writeText(rig.file(),
              "<item><BakeryStore>"
              "<Ingredient ID=\"1\" Seen=\"True\" UpgradeCount=\"1\" IsDirty=\"False\" />"
              "<Ingredient ID=\"2\" Seen=\"False\" UpgradeCount=\"0\" IsDirty=\"False\" />"
              "<Ingredient ID=\"3\" Seen=\"False\" UpgradeCount=\"2\" IsDirty=\"False\" />"
              "<Ingredient ID=\"4\" Seen=\"False\" UpgradeCount=\"0\" IsDirty=\"False\" />"
              "</BakeryStore></item>");
    BakeryStoreManager& store = rig.build(items);
    EXPECT_EQ(BakeryStoreManager::_bakeryStoreManager.get(), &store);
    const StoreItem& lockedItem = store.storeItems[2];
    EXPECT_FALSE(rig.buttons[2]->get<eng::Button>()->interactable);
    EXPECT_EQ(lockedItem.unlocksat->text, "9");
    EXPECT_TRUE(lockedItem.lockImg->object().activeSelf());
    EXPECT_FALSE(lockedItem.newImg->object().activeSelf());
    EXPECT_FALSE(lockedItem.ticks[0]->activeSelf());
    // Unlocked: lock gone, badge for the unseen ones, ticks for the owned levels.
    EXPECT_TRUE(rig.buttons[1]->get<eng::Button>()->interactable);
    EXPECT_FALSE(store.storeItems[1].lockImg->object().activeSelf());
    EXPECT_TRUE(store.storeItems[1].newImg->object().activeSelf());
    EXPECT_TRUE(store.storeItems[3].newImg->object().activeSelf());
    EXPECT_FALSE(store.storeItems[0].newImg->object().activeSelf());
    // One of the item's two levels is owned, so the first tick shows and the second does not.
    EXPECT_TRUE(store.storeItems[0].ticks[0]->activeSelf());
    EXPECT_FALSE(store.storeItems[0].ticks[1]->activeSelf());
    EXPECT_FLOAT_EQ(store.ScrollObj->localPosition().y, 104);  // the first unseen unlocked item
    EXPECT_EQ(rig.buttons[0]->child(0)->get<eng::Text>()->text, "ITEM_1");
}

// One row of the recommendation table. A level of 1 already counts as bought, although each item
// has two levels to buy.
struct RecommendCase {
    const char* name;
    int levelCount;
    std::vector<int> levels;  // of positions 0..3
    int recommended;          // -1: none
};

class WorldStoreRecommendation : public ::testing::TestWithParam<RecommendCase> {};

TEST_P(WorldStoreRecommendation, GoesToTheFirstListedUnboughtUnlockedItem) {
    const RecommendCase& c = GetParam();
    StoreRig<BurgerStoreManager> rig;
    DovaRureDataController::_dovaRureDataController->levelCount = c.levelCount;
    std::vector<ItemSpec> items{coinItem(2), coinItem(2), locked(6), coinItem(2)};
    std::string file = "<item><BurgerStore>";
    // Writes one saved entry per position, with ID i + 1. All are marked seen, so the cases differ
    // only in level count and owned levels.
    for (size_t i = 0; i < c.levels.size(); ++i)
        file += "<Ingredient ID=\"" + std::to_string(i + 1) + "\" Seen=\"True\" UpgradeCount=\"" +
                std::to_string(c.levels[i]) + "\" IsDirty=\"False\" />";
    writeText(rig.file(), file + "</BurgerStore></item>");
    // Passing false leaves the stepping to the test, so the list below is in place before the two
    // steps in which the store sets itself up.
    rig.build(items, false);
    // The list holds positions in order of preference. With position 1 bought and position 2 shut
    // until level 6, the search passes both and ends at 3.
    rig.store->recomendedList = {1, 2, 3, 0};
    rig.d.step(2);
    // Checks all four positions, so a second mark left on another item fails as well. With -1 no
    // position may be marked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rig.store->storeItems[static_cast<size_t>(i)].recommend->enabled(), i == c.recommended)
            << c.name << " position " << i;
}

// At a level count of 2 nothing is marked even though everything is unbought; from 3 on the list
// is used. The third and fourth cases own the same items and differ only in level count: at 3 the
// mark lands on position 3, at 6 position 2 has opened and comes first.
INSTANTIATE_TEST_SUITE_P(Cases, WorldStoreRecommendation,
                         ::testing::Values(RecommendCase{"NoneUpToTwoLevels", 2, {0, 0, 0, 0}, -1},
                                           RecommendCase{"FirstListed", 3, {0, 0, 0, 0}, 1},
                                           RecommendCase{"SkipsBoughtAndLocked", 3, {0, 1, 0, 0}, 3},
                                           RecommendCase{"LockedOnceOpened", 6, {0, 1, 0, 0}, 2},
                                           RecommendCase{"AllBought", 6, {1, 1, 1, 1}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refill, by world: Bakery and Burger add 8, Sports fills up to 8.
template <class Store> DataController* recordOf();
// The primary template has no body, so using refill with a store that lacks a specialization fails
// the build. The pointer is borrowed from the world's singleton and must not be deleted.
template <> DataController* recordOf<BakeryStoreManager>() { return BakeryDataManager::_BakeryDataController.get(); }
template <> DataController* recordOf<BurgerStoreManager>() {
    return DovaRureDataController::_dovaRureDataController.get();
}
template <> DataController* recordOf<SportsStoreManager>() {
    return SportsGameplayDataManager::_sportsGameManager.get();
}

// Runs one refill from a given stock and gem count and checks the result in memory, then again
// after reloading. The position must be the one at which that world's store offers the refill: 16
// for Bakery and Burger, 25 for Sports.
template <class Store> void refill(int position, int stockBefore, int gems, int stockAfter, int gemsAfter) {
    SCOPED_TRACE(typeid(Store).name());
    StoreRig<Store> rig;
    // Builds just enough items for the wanted position to be the last one.
    rig.build(std::vector<ItemSpec>(static_cast<size_t>(position + 1), coinItem(1)));
    DataController* record = recordOf<Store>();
    // A fatal assertion leaves only this helper, not the calling test, and needs the function to
    // return void.
    ASSERT_TRUE(record);
    record->CupcakeCount = stockBefore;
    rig.setMoney(0, gems);
    // Wallet and record are saved with the starting values first. If the refill changed only
    // memory, the reloads below would bring these old numbers back and the checks would fail.
    rig.wallet().SaveDetails();
    record->SaveDetails();
    const int spentBefore = AchivementController::_achivementController->achivement.at(11)->currentcount;
    rig.tapItem(position);
    EXPECT_TRUE(rig.shown(rig.store->refillButon));
    EXPECT_EQ(rig.store->currentCupcakeCount->text, std::to_string(stockBefore));
    rig.store->OnClickRefill();
    EXPECT_EQ(record->CupcakeCount, stockAfter);
    EXPECT_EQ(rig.wallet().TotalGems(), gemsAfter);
    // Taken straight from the wallet: the gem-spending achievement does not count it.
    EXPECT_EQ(AchivementController::_achivementController->achivement.at(11)->currentcount, spentBefore);
    rig.wallet().LoadDetails();  // the gem is saved with the wallet
    EXPECT_EQ(rig.wallet().TotalGems(), gemsAfter);
    record->LoadDetails();
    EXPECT_EQ(record->CupcakeCount, stockAfter);
    // Selecting an ordinary item must hide the refill button again.
    rig.tapItem(0);
    EXPECT_FALSE(rig.shown(rig.store->refillButon));
}

TEST(WorldStoreRefill, AddsEightOrFillsToEightForOneGem) {
    // Starting from 3, adding eight gives 11, while filling up to eight gives 8. Either way the
    // gems go from 2 to 1.
    refill<BakeryStoreManager>(16, 3, 2, 11, 1);
    refill<BurgerStoreManager>(16, 3, 2, 11, 1);
    refill<SportsStoreManager>(25, 3, 2, 8, 1);
}

TEST(WorldStoreRefill, TakesNothingWithoutGemsOrWhenTheStadiumStockIsFull) {
    // Without gems the stock stays at 3. In the stadium a stock of 8 costs nothing, and a stock of
    // 9 is not cut back to 8.
    refill<BurgerStoreManager>(16, 3, 0, 3, 0);
    refill<SportsStoreManager>(25, 8, 2, 8, 2);
    refill<SportsStoreManager>(25, 9, 2, 9, 2);
}

TEST(BurgerBurnProofSwitch, WorksOnlyOnceBoughtAndNeverWithoutASelection) {
    StoreRig<BurgerStoreManager> rig;
    ItemSpec grill = coinItem(1, Kind::other);
    grill.seq = {Seq::Special};
    grill.special = true;
    // The knob and its two positions are assigned between building and stepping, because set-up
    // places the knob. With no saved choice it starts at offPos, -60.
    rig.build({coinItem(1), grill}, false);
    auto* knob = eng::createObject("Knob")->add<eng::Image>();
    rig.store->enableBtn = knob;
    rig.store->onPos = 60;
    rig.store->offPos = -60;
    rig.d.step(2);
    EXPECT_FLOAT_EQ(knob->object().localPosition().x, -60);
    eng::Prefs& prefs = eng::engine().prefs();

    // The default of -1 in the reads below tells a switch that was never saved from one saved as
    // off, which is 0. Both refused clicks must leave the preference unwritten.
    rig.store->OnClickSpecialMachine();  // nothing selected
    rig.tapItem(1);
    rig.store->OnClickSpecialMachine();  // not bought
    EXPECT_EQ(prefs.getInt("City1BurnProof", -1), -1);

    // Slot 2 is the level of position 1. It is set directly, without a purchase, so the item is
    // tapped again to make the store show the tag and the switch.
    MyConstants::IngredientCount[2] = 1;
    rig.tapItem(1);
    EXPECT_TRUE(rig.shown(rig.store->specialTag));
    EXPECT_TRUE(rig.shown(rig.store->spEnableBtn));
    rig.store->updateClick = true;
    rig.store->OnClickSpecialMachine();  // a purchase under way
    EXPECT_EQ(prefs.getInt("City1BurnProof", -1), -1);
    rig.store->updateClick = false;
    // The first accepted click saves 1 and moves the knob to 60; the next one saves 0 and moves it
    // back to -60.
    rig.store->OnClickSpecialMachine();
    EXPECT_EQ(prefs.getInt("City1BurnProof", -1), 1);
    EXPECT_FLOAT_EQ(knob->object().localPosition().x, 60);
    rig.store->OnClickSpecialMachine();
    EXPECT_EQ(prefs.getInt("City1BurnProof", -1), 0);
    EXPECT_FLOAT_EQ(knob->object().localPosition().x, -60);
}

TEST(WorldStoreBookkeeping, CoinAndTimeLevelsMoveTheRecordAndUpgradeTasksAreCredited) {
    StoreRig<GourmetStoreManager> rig;
    // The world is chosen before the tasks are loaded, so that Task9 is looked up among this
    // world's tasks.
    MyConstants::CurrentWorld = "City3";
    _TaskManager::_taskManager->LoadDetails();
    ItemSpec steak = coinItem(2);
    // Entry 0 is the value before any purchase, so two levels need three entries. Buying the first
    // level goes from 24 to 27, which is the 3 expected in coinsUpgraded.
    steak.coins = {24, 27, 30};
    steak.task1 = {"Task9"};
    ItemSpec grill;
    grill.total = 2;
    grill.cost = {100, 100};
    grill.gems = {-1, -1};
    grill.xp = {1, 1};
    grill.seq = {Seq::Time, Seq::Dish};
    // The first level cuts the time from 8 to 6, which is the 2 expected below. The second is a
    // Dish level: the time stays at 6 and the dishes go from 2 to 3.
    grill.timer = {8, 6, 6};
    grill.dishes = {2, 2, 3};
    rig.build({steak, grill});
    rig.setMoney(1000, 0);
    DataController* record = GourmetDataManager::gourmetDataManager.get();
    ASSERT_TRUE(record);
    const int tasksBefore = record->NoOfTaskCompleted;
    // Task9 may already be complete when the test begins; its progress is then not checked at the
    // end.
    const bool taskOpen = !_TaskManager::_taskManager->CheckStatus("Task9", "probe");

    rig.tapItem(0);
    rig.store->UpdateClick();
    EXPECT_EQ(record->coinsUpgraded, 3);
    rig.tapItem(1);
    rig.store->UpdateClick();
    EXPECT_EQ(record->currentTimeDecreased, 2);
    rig.tapItem(1);
    rig.store->UpdateClick();  // a Dish level: only the count of updates moves
    EXPECT_EQ(record->currentTimeDecreased, 2);
    EXPECT_EQ(record->coinsUpgraded, 3);
    EXPECT_EQ(record->totalUpdates, 3);
    // Reloading replaces the values in memory, so these checks show that the purchases also saved
    // the record.
    record->LoadDetails();
    EXPECT_EQ(record->totalUpdates, 3);
    EXPECT_EQ(record->coinsUpgraded, 3);
    if (taskOpen) {
        EXPECT_GE(_TaskManager::_taskManager->task.at("Task9")->curentcount, 1);
        EXPECT_GE(record->NoOfTaskCompleted, tasksBefore);
    }
}

TEST(WorldStoreReset, PutsEveryItemBackToLevelZeroAndTheRecordsCountToTwo) {
    StoreRig<BurgerStoreManager> rig;
    rig.build({coinItem(2), coinItem(2)});
    MyConstants::IngredientCount[1] = 2;
    MyConstants::IngredientCount[2] = 1;
    // The raised levels are saved before the reset. Loading afterwards would bring 2 and 1 back if
    // the reset had cleared memory alone.
    rig.store->Savetask();
    rig.store->ResetAll();
    rig.store->LoadDetails();
    EXPECT_EQ(rig.level(1), 0);
    EXPECT_EQ(rig.level(2), 0);
    EXPECT_EQ(DovaRureDataController::_dovaRureDataController->totalUpdates, 2);
}

// A decor store standing in for the world's: it counts how the tab reached it.
class FakeInterior : public eng::Behaviour, public InteriorStoreLink {
public:
    bool notFromButtons = false;
    // Starts at -1 because 0 is a real tab number and the one the test expects.
    int opened = -1;
    void setNotFromButtons(bool on) override { notFromButtons = on; }
    void OnClickStoreInterior(int tab) override { opened = tab; }
};

TEST(WorldStoreInteriorTab, OpensTheDecorStoreOnlyOnceItHasStarted) {
    // The initializer of a function's static runs once per process, so repeating the test does not
    // register the type a second time.
    static bool registered = [] {
        eng::registry().add<FakeInterior>("StoreTestFakeInterior");
        return true;
    }();
    (void)registered;
    StoreRig<BurgerStoreManager> rig;
    rig.build({coinItem(1)});
    rig.store->interiortag = eng::createObject("InteriorTag");
    rig.store->interiorScroller = eng::createObject("InteriorScroller");

    // The panels switch even when no decor store exists to be told about it.
    rig.store->OnClick_interiorTab();  // no decor store in the scene
    EXPECT_TRUE(rig.shown(rig.store->interiortag));
    EXPECT_FALSE(rig.shown(rig.store->kitchnScroller));

    auto* decor = eng::createObject("Decor")->add<FakeInterior>();
    InteriorStoreSlots::burger = decor;
    rig.store->OnClick_interiorTab();  // published but not started
    EXPECT_EQ(decor->opened, -1);
    // The step lets the decor store start. The same click that was ignored before now reaches it
    // with tab 0, and the kitchen selection is cleared to -1.
    rig.d.step();
    rig.store->OnClick_interiorTab();
    EXPECT_EQ(decor->opened, 0);
    EXPECT_TRUE(decor->notFromButtons);
    EXPECT_EQ(rig.store->currentItem, -1);
    rig.store->Show_Food();
    EXPECT_FALSE(rig.shown(rig.store->interiortag));
    EXPECT_TRUE(rig.shown(rig.store->kitchnScroller));
    // The slot is shared beyond this test, so it is emptied to keep later tests from finding this
    // decor store.
    InteriorStoreSlots::burger.reset();
}

TEST(SportsStoreNext, AsksForTheKitchenStoreAndLoadsTheStadiumStore) {
    StoreRig<SportsStoreManager> rig;
    rig.build({coinItem(1)});
    // Time is stopped first, so the 1 checked at the end shows that Next set it running again.
    eng::engine().time.timeScale = 0;
    rig.store->NextButtonClick();
    EXPECT_EQ(MyConstants::message, "ShowStore");
    EXPECT_FLOAT_EQ(eng::engine().time.timeScale, 1);
}

TEST(WorldStoreTutorial, SetUpThroughTheAppliancesTabAdvancesTheTutorialOnce) {
    {
        // The inner block destroys this rig before the next one is built, since the stores share
        // global state. Here set-up selects item 0 and moves the tutorial on by exactly one step.
        StoreRig<SportsStoreManager> rig;
        rig.build({coinItem(1, Kind::Appliances)});
        EXPECT_EQ(rig.screen->tutorialSteps, 1);
        EXPECT_EQ(rig.store->currentItem, 0);
    }
    StoreRig<GourmetStoreManager> quiet;  // builds its list without selecting while the tutorial runs
    quiet.build({coinItem(1, Kind::Appliances)});
    EXPECT_EQ(quiet.screen->tutorialSteps, 0);
    EXPECT_EQ(quiet.store->currentItem, -1);
}

}  // namespace
