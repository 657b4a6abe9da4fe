// The kitchen store pop-up: what the detail panel shows for each kind of
// level, a purchase and everything it pays and writes, the last level, the
// level-up, the store tutorial, the tabs, and the mended refusals (nothing
// selected, fully upgraded, a purchase under way, missing outside objects).
#include <gtest/gtest.h>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "store_rig.hpp"

using namespace fk;
using namespace store_tests;

namespace {

using BurgerRig = StoreRig<BurgerStoreManager>;

// Reads through the live AchivementController, so it must not be called once a test has destroyed
// that object.
int achievementCount(int id) { return AchivementController::_achivementController->achivement.at(id)->currentcount; }

// A three-level grill-like item: more slots, then faster, then both.
ItemSpec grill() {
    ItemSpec s;
    s.total = 3;
    // Costs, gems, experience and types have one value per purchase: index 0 is the step from
    // level 0 to 1. A gem value of -1 means that the level asks for none.
    s.cost = {80, 200, 380};
    s.gems = {-1, 1, 2};
    s.xp = {7, 17, 32};
    s.seq = {Seq::Dish, Seq::Time, Seq::DishTime};
    s.coins = {0, 0, 0, 0};
    // Timer, coins and dishes hold one value more than there are levels, as index 0 is the state
    // before any upgrade. Buying level 2 goes from timer[1] to timer[2], which is 8 s to 6 s.
    s.timer = {8, 8, 6, 4};
    s.dishes = {2, 3, 3, 4};
    s.type = Kind::Appliances;
    return s;
}

struct PanelCase {
    const char* name;
    Seq type;
    int gems;
    bool time, coins, dish, special;
    const char* before;  // the first before/after pair shown
    const char* after;
};

class StorePanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(StorePanel, ShowsTheNextLevelsChangesByItsType) {
    const PanelCase& c = GetParam();
    BurgerRig rig;
    ItemSpec s;
    s.total = 1;
    s.cost = {150};
    s.gems = {c.gems};
    s.xp = {12};
    s.seq = {c.type};
    // The before and after pairs differ in each of the three lists, so a panel that read the wrong
    // list would show the wrong numbers.
    s.coins = {10, 15};
    s.timer = {9, 6};
    s.dishes = {2, 3};
    rig.build({s});
    rig.tapItem(0);
    EXPECT_EQ(rig.shown(rig.store->timeTag), c.time) << c.name;
    EXPECT_EQ(rig.shown(rig.store->coinsTag), c.coins) << c.name;
    EXPECT_EQ(rig.shown(rig.store->DishTag), c.dish) << c.name;
    EXPECT_EQ(rig.shown(rig.store->specialTag), c.special) << c.name;
    EXPECT_EQ(rig.text(rig.store->UpgradeCost), "150");
    EXPECT_EQ(rig.text(rig.store->xpEarned), "+12");
    // Only -1 hides the gem field. The Coins case asks for 0 gems and still expects the field,
    // showing 0.
    EXPECT_EQ(rig.shown(rig.store->reqgem), c.gems != -1);
    if (c.gems != -1) {
        EXPECT_EQ(rig.text(rig.store->RequiredGemsText), std::to_string(c.gems));
    }
    // The texts are checked just for the groups that the level type shows; the hidden ones have no
    // expected content.
    if (c.time) {
        EXPECT_EQ(rig.text(rig.store->timeBefore), "9");
        EXPECT_EQ(rig.text(rig.store->timeUpdated), "6");
    }
    if (c.coins) {
        EXPECT_EQ(rig.text(rig.store->CoinsBefore), "10");
        EXPECT_EQ(rig.text(rig.store->CoinsUpdated), "15");
    }
    if (c.dish) {
        EXPECT_EQ(rig.text(rig.store->DishBefore), "2");
        EXPECT_EQ(rig.text(rig.store->DishUpdated), "3");
    }
    EXPECT_EQ(rig.text(rig.store->namee), "ITEM_1");
}

INSTANTIATE_TEST_SUITE_P(Types, StorePanel,
                         ::testing::Values(PanelCase{"Time", Seq::Time, -1, true, false, false, false, "9", "6"},
                                           PanelCase{"Coins", Seq::Coins, 0, false, true, false, false, "10", "15"},
                                           PanelCase{"DishTime", Seq::DishTime, 1, true, false, true, false, "9", "6"},
                                           PanelCase{"Dish", Seq::Dish, -1, false, false, true, false, "2", "3"},
                                           PanelCase{"CoinDish", Seq::CoinDish, -1, false, true, true, false, "10",
                                                     "15"},
                                           PanelCase{"Special", Seq::Special, 10, false, false, false, true, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StorePurchase, ChargesPaysExperienceCountsAndWritesTheLevel) {
    BurgerRig rig;
    rig.build({grill(), coinItem(2)});
    rig.setMoney(1000, 5);
    // Experience and the gem counter are compared with their values before the purchases, so the
    // checks do not depend on where they start.
    const int xpBefore = rig.wallet().Totalxp();
    const int spentBefore = achievementCount(11);
    rig.tapItem(0);
    rig.store->UpdateClick();  // level 0 -> 1: 80 coins, no gems
    rig.tapItem(0);
    rig.store->UpdateClick();  // level 1 -> 2: 200 coins, 1 gem
    EXPECT_EQ(rig.level(1), 2);
    EXPECT_TRUE(MyConstants::DirtyIngredients.at(1));
    EXPECT_EQ(rig.wallet().TotalCurrency(), 1000 - 80 - 200);
    // 5 gems less 1. The first level's -1 must be taken as no charge; subtracting it would add a
    // gem.
    EXPECT_EQ(rig.wallet().TotalGems(), 4);
    EXPECT_EQ(achievementCount(11), spentBefore + 1);  // the gem went through the wallet's spending
    EXPECT_EQ(rig.wallet().Totalxp(), xpBefore + 7 + 17);
    // Counter 26 goes up by one for each purchase, while 7 and 22 add up the coins spent, 80 + 200
    // = 280.
    EXPECT_EQ(achievementCount(26), 2);
    EXPECT_EQ(achievementCount(7), 280);
    EXPECT_EQ(achievementCount(22), 280);
    // Both purchases rewrote the same entry, which now holds level 2. Seen stays False because
    // nothing here marks the item as seen.
    EXPECT_EQ((*rig.entries("BurgerStore"))[0], (Entry{"1", "False", "2", "True"}));
    // The wallet was saved: a restart of the wallet reads the charge back.
    rig.wallet().LoadDetails();
    EXPECT_EQ(rig.wallet().TotalCurrency(), 720);
    EXPECT_EQ(rig.screen->walletRefreshes, 2);
    EXPECT_FALSE(rig.store->updateClick);
    EXPECT_TRUE(rig.buttons[0]->get<eng::Button>()->interactable);
    // The panel now shows the next level, and the ticks the two owned.
    EXPECT_EQ(rig.text(rig.store->UpgradeCost), "380");
    // Ticks count from 0, so owning two levels lights ticks 0 and 1 and leaves tick 2 off.
    EXPECT_TRUE(rig.store->storeItems[0].ticks[1]->activeSelf());
    EXPECT_FALSE(rig.store->storeItems[0].ticks[2]->activeSelf());
    DataController* record = DovaRureDataController::_dovaRureDataController.get();
    EXPECT_EQ(record->totalUpdates, 2);
    // The first purchase was a Dish level with its timer unchanged at 8, so it added nothing to
    // this sum.
    EXPECT_EQ(record->currentTimeDecreased, 2);  // level 2 is the Time level: 8 s -> 6 s
}

TEST(StorePurchase, TheLastLevelShowsAllDoneAndSelectingItAgainShowsZeros) {
    BurgerRig rig;
    rig.build({coinItem(1), coinItem(1)});
    rig.setMoney(1000, 0);
    rig.tapItem(0);
    rig.store->UpdateClick();
    EXPECT_TRUE(rig.store->Alldone->object().activeSelf());
    EXPECT_FALSE(rig.store->UpgradeBtn->interactable);
    EXPECT_TRUE(rig.store->storeItems[0].ticks[0]->activeSelf());
    // Selecting another item and coming back makes the panel fill itself again for an item with no
    // next level. Its cost list has a single value, at index 0, so there is nothing at index 1 to
    // show and zeros stand in.
    rig.tapItem(1);
    rig.tapItem(0);
    EXPECT_EQ(rig.text(rig.store->UpgradeCost), "0");
    EXPECT_EQ(rig.text(rig.store->RequiredGemsText), "0");
    EXPECT_EQ(rig.text(rig.store->xpEarned), "0");
    EXPECT_FALSE(rig.store->UpgradeBtn->interactable);
    EXPECT_FALSE(rig.shown(rig.store->coinsTag));
}

TEST(StorePurchase, ALevelUpOpensThePopUpOnceAndRemovesTheXpCopyAtOnce) {
    BurgerRig rig;
    ItemSpec big = coinItem(2);
    big.xp = {60, 5};  // past the first target of 50
    rig.build({big});
    rig.setMoney(1000, 0);
    // The starting level is read from the wallet, so the test checks the rise by one and not a
    // fixed number.
    const int levelBefore = rig.wallet().CurrentExperienceLevel;
    rig.tapItem(0);
    rig.store->UpdateClick();
    EXPECT_EQ(rig.wallet().CurrentExperienceLevel, levelBefore + 1);
    EXPECT_EQ(rig.screen->levelUps, 1);
    EXPECT_EQ(rig.store->levelno, rig.wallet().CurrentExperienceLevel);
    // A level-up takes the experience copy away at once. The second purchase below brings no
    // level-up, so its copy stays until its second is over.
    EXPECT_FALSE(rig.store->xpAnimClone);
    rig.tapItem(0);
    rig.store->UpdateClick();  // 5 more points: no new level
    EXPECT_EQ(rig.screen->levelUps, 1);
    EXPECT_TRUE(rig.store->xpAnimClone);
    // Passes the one second that the copy is shown.
    rig.d.advance(1.2);
    EXPECT_FALSE(rig.store->xpAnimClone);
}

TEST(StorePurchase, TwoPurchasesWithinASecondLeaveOneXpCopyForAFullSecond) {
    BurgerRig rig;
    ItemSpec item = coinItem(3);
    item.xp = {5, 5, 5};
    rig.build({item});
    rig.setMoney(1000, 0);
    rig.tapItem(0);
    rig.store->UpdateClick();
    // The reference turns false once its object is destroyed, which lets the test tell the first
    // copy from the second after xpAnimClone has been given a new one.
    eng::Ref<eng::Object> first = rig.store->xpAnimClone;
    rig.d.advance(0.6);
    rig.tapItem(0);
    rig.store->UpdateClick();
    // Lets the removal of the first copy take effect before it is checked.
    rig.d.step();
    EXPECT_FALSE(first) << "the first copy went with the second purchase";
    ASSERT_TRUE(rig.store->xpAnimClone);
    // This is 1.2 s after the first purchase but 0.6 s after the second. A removal still pending
    // from the first purchase would take the second copy away here.
    rig.d.advance(0.6);
    EXPECT_TRUE(rig.store->xpAnimClone) << "the second copy has its own second";
    rig.d.advance(0.6);
    EXPECT_FALSE(rig.store->xpAnimClone);
}

// The upgrade button's refusals: nothing changes, and the out-of-money pop-up
// opens only for a level that is there to buy and is short of coins or gems.
struct Refusal {
    const char* name;
    int coins, gems;
    // The state prepared before the upgrade tap. Select means an item chosen at level 1, whose
    // next level costs 200 coins and 1 gem; FullyUpgraded puts the item at its last level, 3;
    // Running raises the purchase flag.
    enum { Select, NoSelection, FullyUpgraded, Running } setup;
    bool popUp;
};

class StoreRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StoreRefusal, LeavesWalletAndLevelsAlone) {
    const Refusal& c = GetParam();
    BurgerRig rig;
    rig.build({grill()});
    eng::Object* popup = eng::createObject("OutOfCoins");
    popup->setActive(false);
    UIcontroller* ui = eng::createObject("Hub")->add<UIcontroller>();
    ui->outOfCoins = popup;
    rig.d.step();
    rig.setMoney(c.coins, c.gems);
    if (c.setup == Refusal::FullyUpgraded) MyConstants::IngredientCount[1] = 3;
    if (c.setup != Refusal::NoSelection) rig.tapItem(0);
    // Stands for a purchase that has not finished. The tap must then be dropped without the
    // pop-up, although there is enough money.
    if (c.setup == Refusal::Running) rig.store->updateClick = true;
    // Changed after the tap, so the panel was filled at level 0 with its price of 80. The purchase
    // has to go by the level now in the table: 199 coins would cover 80 but are one short of 200.
    if (c.setup == Refusal::Select) MyConstants::IngredientCount[1] = 1;  // the gem level
    rig.store->UpdateClick();
    EXPECT_EQ(rig.wallet().TotalCurrency(), c.coins) << c.name;
    EXPECT_EQ(rig.wallet().TotalGems(), c.gems) << c.name;
    EXPECT_EQ(popup->activeSelf(), c.popUp) << c.name;
    // The level must be what the setup left: 3 for the full item, 1 for Select, and 0 for the two
    // cases that do not touch it.
    EXPECT_EQ(rig.level(1), c.setup == Refusal::FullyUpgraded ? 3 : c.setup == Refusal::Select ? 1 : 0);
    EXPECT_EQ(eng::engine().prefs().getInt("StoreTutorial", 0), 1);  // set even by a refused tap
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreRefusal,
                         ::testing::Values(Refusal{"ShortOfCoins", 199, 5, Refusal::Select, true},
                                           Refusal{"ShortOfGems", 1000, 0, Refusal::Select, true},
                                           Refusal{"NothingSelected", 1000, 5, Refusal::NoSelection, false},
                                           Refusal{"FullyUpgraded", 1000, 5, Refusal::FullyUpgraded, false},
                                           Refusal{"PurchaseRunning", 1000, 5, Refusal::Running, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StorePurchase, ARefusedTapStillLogsItsEventsAndEndsTheTutorial) {
    BurgerRig rig;
    rig.build({grill()});
    rig.setMoney(0, 0);
    rig.tapItem(0);
    rig.tapItem(0);
    EXPECT_EQ(rig.screen->tutorialSteps, 2);  // one per item tap while the tutorial runs
    // Drops the events logged by the item taps, leaving just those of the upgrade button.
    eng::analytics().clear();
    rig.store->UpdateClick();
    // The refused tap counts as a tutorial step and also sets StoreTutorial to 1, which is why the
    // item tap at the end adds no further step.
    EXPECT_EQ(rig.screen->tutorialSteps, 3);
    EXPECT_EQ(eng::engine().prefs().getInt("StoreTutorial", 0), 1);
    std::vector<std::string> names;
    for (const auto& e : eng::analytics().events()) names.push_back(e.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "UpdateClicked"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "UpdateClicked City1-StoreUpdate"), names.end());
    rig.tapItem(0);
    EXPECT_EQ(rig.screen->tutorialSteps, 3);
}

TEST(StorePurchase, WithoutAWalletNothingIsChargedAndThePurchaseFlagIsClear) {
    BurgerRig rig;
    rig.build({grill()});
    eng::destroy(&rig.wallet().object());
    rig.d.step();
    // Without this check the test could go on with a live wallet and prove nothing about a missing
    // one.
    ASSERT_FALSE(CurrencyController::_currencyController);
    rig.tapItem(0);
    rig.store->UpdateClick();
    EXPECT_EQ(rig.level(1), 0);
    // The flag and the item button have to be released even though the purchase stopped early. A
    // flag left raised would block later purchases.
    EXPECT_FALSE(rig.store->updateClick);
    EXPECT_TRUE(rig.buttons[0]->get<eng::Button>()->interactable);
}

TEST(StorePurchase, WithoutTheOtherOutsideObjectsThePurchaseCompletes) {
    BurgerRig rig;
    rig.build({coinItem(2)});
    // Takes away the screen, the tutorial and the two effects, and then the record and achievement
    // controllers. The wallet stays, since a purchase cannot go through without it.
    rig.store->_storescreenManager.reset();
    rig.store->tutorial.reset();
    rig.store->xpAnim.reset();
    rig.store->updatedone.reset();
    eng::destroy(&DovaRureDataController::_dovaRureDataController->object());
    eng::destroy(&AchivementController::_achivementController->object());
    rig.d.step();
    // 500 coins less the 100 of the first level leave the 400 expected below.
    rig.setMoney(500, 0);
    rig.tapItem(0);
    rig.store->UpdateClick();
    EXPECT_EQ(rig.level(1), 1);
    EXPECT_EQ(rig.wallet().TotalCurrency(), 400);
    EXPECT_FALSE(rig.store->updateClick);
    // The entry on disk shows that the purchase got as far as its file write with those objects
    // gone.
    EXPECT_EQ((*rig.entries("BurgerStore"))[0].level, "1");
}

TEST(StoreTabs, ShowOnlyTheirItemsSizeTheListAndSelectPerWorld) {
    BurgerRig rig;
    // One appliance, two items of coinItem's default kind, which the food tab shows, and one of
    // kind other, so each tab has a different set to show.
    rig.build({grill(), coinItem(2), coinItem(1), coinItem(1, Kind::other)});
    auto* list = rig.store->scroller->get<eng::RectTransform>();
    rig.store->Show_Food();
    EXPECT_FALSE(rig.buttons[0]->activeSelf());
    EXPECT_TRUE(rig.buttons[1]->activeSelf() && rig.buttons[2]->activeSelf());
    EXPECT_FALSE(rig.buttons[3]->activeSelf());
    // The list is 104 high for each visible item: 208 for two, 104 for the single one under
    // Show_other, and 416 for all four.
    EXPECT_FLOAT_EQ(list->sizeDelta.y, 208);
    EXPECT_EQ(rig.store->currentItem, 1);  // the diner's food tab picks the patty
    EXPECT_FLOAT_EQ(rig.store->buttons->localPosition().y, -269);
    rig.store->Show_other();
    EXPECT_EQ(rig.store->currentItem, -1);  // cleared, and the diner selects nothing there
    EXPECT_TRUE(rig.store->NOT_FROM_BUTTON);
    EXPECT_EQ(rig.text(rig.store->namee), "");
    EXPECT_FLOAT_EQ(list->sizeDelta.y, 104);
    // With NOT_FROM_BUTTON left set, a tap takes its own argument.
    rig.tapItem(2);
    // Button 2 was tapped, yet item 0 is selected: the argument passed with the tap decided, not
    // the button's place in the list.
    EXPECT_EQ(rig.store->currentItem, 0);
    rig.store->Show_All();
    // The earlier tabs hid some of these buttons, so showing all must switch them back on and not
    // just leave the visible ones alone.
    for (eng::Object* b : rig.buttons) EXPECT_TRUE(b->activeSelf());
    EXPECT_FLOAT_EQ(list->sizeDelta.y, 416);
}

}  // namespace
