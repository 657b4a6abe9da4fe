// What every world's gameplay scene carries besides its kitchen: the UI hub
// with its out-of-money pop-up, after-level pop-ups, effects and task badge;
// the wallet with the whole experience table; and the WorldData object, so a
// won level is written into the world's record. And the Burger Diner's cola
// cups, which count their task and open the timed cola window.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cooking_station.hpp"
#include "kitchen/product_manager.hpp"
#include "kitchen/timer_task_controller.hpp"
#include "kitchen_play.hpp"
#include "state/currency_controller.hpp"
#include "state/data_controller.hpp"
#include "state/world_data_managers.hpp"
#include "world_level.hpp"

using namespace kitchen_tests;

namespace {

// One row of the world table. The record is a function and not a pointer because the table is
// built before any scene is loaded, while the lambda reads the singleton at the moment of the
// call. Call it only after the scene has loaded.
struct GameplayScene {
    const char* world;
    const char* scene;
    fk::DataController* (*record)();
};

// Each lambda casts its world's own manager to the shared DataController base, so one test body
// can check all four worlds.
const GameplayScene Scenes[] = {
    {"City1", "City1GamePlay",
     [] { return static_cast<fk::DataController*>(fk::DovaRureDataController::_dovaRureDataController.get()); }},
    {"City2", "City2GamePlay",
     [] { return static_cast<fk::DataController*>(fk::SportsGameplayDataManager::_sportsGameManager.get()); }},
    {"City3", "City3GamePlay",
     [] { return static_cast<fk::DataController*>(fk::GourmetDataManager::gourmetDataManager.get()); }},
    {"City4", "City4GamePlay",
     [] { return static_cast<fk::DataController*>(fk::BakeryDataManager::_BakeryDataController.get()); }},
};

// Level 3 of a world whose four restaurants are all bought.
struct SceneLevel : WorldLevel {
    // The order matters here: the save file and the seen lessons are in place before load, so the
    // scene starts with them.
    explicit SceneLevel(const GameplayScene& s) : WorldLevel(s.world, 3, 0, 100) {
        std::ofstream(d.saveDir() / "GamePlayStatus.dat")
            << "<item><StatusData Status=\"BOUGHT\"/><StatusData Status=\"BOUGHT\"/><StatusData Status=\"BOUGHT\"/>"
               "<StatusData Status=\"BOUGHT\"/></item>";
        // The lessons of the Burger Diner's and the Stadium Snacks' first levels have been seen.
        for (const char* seen : {"BurgerCola", "B_Cheese", "S_BratSoda", "S_Merch", "S_Mustard"}) d.engine().prefs().setInt(seen, 1);
        load(s.scene);
        d.step(2);
    }
};

// The fixture holds nothing itself. Each test builds its own SceneLevel from GetParam(), so no
// level state passes from one test to the next.
class EachGameplayScene : public ::testing::TestWithParam<GameplayScene> {};

}  // namespace

TEST_P(EachGameplayScene, HasItsUiHubWithThePopUpsEffectsAndTaskBadge) {
    SceneLevel l(GetParam());
    fk::UIcontroller* hub = fk::UIcontroller::_uiController.get();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->object().path(), "/UIController");

    ASSERT_TRUE(hub->outOfCoins && hub->nocoin && hub->nogem && hub->noboth);
    EXPECT_FALSE(hub->outOfCoins->activeSelf());
    // The panels sit two levels below outOfCoins, so hiding that one object hides whichever panel
    // is switched on.
    for (eng::Object* panel : {hub->nocoin.get(), hub->nogem.get(), hub->noboth.get()})
        EXPECT_EQ(panel->parent()->parent(), hub->outOfCoins.get()) << panel->path();

    ASSERT_EQ(hub->afterLevelPopups.size(), 3u);
    for (const auto& popup : hub->afterLevelPopups) {
        ASSERT_TRUE(popup);
        EXPECT_FALSE(popup->activeSelf()) << popup->path();
    }
    // Each closes through the hub.
    for (const auto& popup : hub->afterLevelPopups) {
        // The pop-ups start hidden, so each is shown by hand before its Close button is tapped.
        // The button is found below the pop-up's own path, so all of them must keep the same
        // Panel/Close layout.
        popup->setActive(true);
        ASSERT_TRUE(l.d.tap(popup->path() + "/Panel/Close")) << popup->path();
        EXPECT_FALSE(popup->activeSelf()) << popup->path();
    }

    EXPECT_TRUE(hub->coinDeduction && hub->GemDeduction && hub->coin && hub->xp);
    ASSERT_TRUE(hub->notClaimedTask);
    EXPECT_EQ(hub->notClaimedTask->name(), "NotClaimedText");
}

TEST_P(EachGameplayScene, TheHubsOutOfMoneyPopUpShowsThePanelForWhatIsShort) {
    SceneLevel l(GetParam());
    fk::UIcontroller& hub = *fk::UIcontroller::_uiController;
    fk::CurrencyController& wallet = *fk::CurrencyController::_currencyController;
    wallet.TotalCurrency(10);
    wallet.TotalGems(1);
    struct Case {
        int coins, gems;
        eng::Object* shown;
    };
    // The wallet holds 10 coins and 1 gem. A price of 20 coins and 0 gems is short of coins only,
    // 0 and 2 is short of gems only, and 20 and 2 is short of both. The pop-up stays open between
    // the cases, so each call must also switch off the panel the call before it left on.
    for (Case c : {Case{20, 0, hub.nocoin.get()}, Case{0, 2, hub.nogem.get()}, Case{20, 2, hub.noboth.get()}}) {
        hub.NoMoney_Popup(c.coins, c.gems);
        EXPECT_TRUE(hub.outOfCoins->activeSelf());
        for (eng::Object* panel : {hub.nocoin.get(), hub.nogem.get(), hub.noboth.get()})
            EXPECT_EQ(panel->activeSelf(), panel == c.shown) << c.coins << "/" << c.gems << " " << panel->name();
    }
    ASSERT_TRUE(l.d.tap("/UIController/Canvas/OutOfCoins/Panel/Close"));
    EXPECT_FALSE(hub.outOfCoins->activeSelf());
}

TEST_P(EachGameplayScene, TheStartPopUpPausesTheLevelThroughTheHub) {
    SceneLevel l(GetParam());
    EXPECT_TRUE(fk::UIcontroller::_uiController->GamePause) << "nothing moves while the start pop-up shows";
    l.d.advance(4.1);
    EXPECT_FALSE(fk::UIcontroller::_uiController->GamePause);
}

TEST_P(EachGameplayScene, ItsWalletHoldsTheWholeExperienceTable) {
    SceneLevel l(GetParam());
    const auto& table = fk::CurrencyController::_currencyController->ExperienceLevel;
    ASSERT_EQ(table.size(), 60u);
    int target = 50;  // the XP target of levels 0 and 1; level i's is 25 x (i - 1) above level i - 1's
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        // The steps grow by 25: level 2 needs 50 + 25 = 75, level 3 needs 75 + 50 = 125 and level
        // 4 needs 125 + 75 = 200.
        if (i >= 2) target += 25 * (i - 1);
        EXPECT_EQ(table[i].RewardedCoins, 50 * i);
        // Integer division raises the gems by one every five levels: 3 for levels 0 to 4, 4 for 5
        // to 9, up to 6 for 15 to 19. From level 20 on they stay at 6.
        EXPECT_EQ(table[i].RewardedGems, i < 20 ? i / 5 + 3 : 6);
        EXPECT_EQ(table[i].RequiredXp, target);
        // Entries 4, 8 and 12 open the worlds of globe slots 1 to 3.
        const bool opens = i == 4 || i == 8 || i == 12;
        EXPECT_EQ(table[i].UnlockCity, opens);
        // Entry 4 gives slot 1, entry 8 slot 2 and entry 12 slot 3. An entry that opens no world
        // must carry -1, not 0.
        EXPECT_EQ(table[i].CityUnlockID, opens ? i / 4 : -1);
    }
}

TEST_P(EachGameplayScene, AWonLevelIsWrittenIntoTheWorldsRecord) {
    SceneLevel l(GetParam());
    fk::DataController* record = GetParam().record();
    ASSERT_NE(record, nullptr) << "the scene's WorldData publishes the world's record";
    // The record has to stand at the level being played, so that the win moves it on from 3 to 4.
    record->levelCount = 3;  // level 3 is the newest
    // The start pop-up has to be over first, as the level is paused until then.
    l.d.advance(4.1);
    l.gm->playcoinbarAnim(130);
    l.d.advance(0.8);
    l.gm->TimeUP();
    // The limit of 1800 steps makes a result that never appears fail the test instead of hanging
    // it.
    ASSERT_TRUE(l.d.stepUntil([&] { return l.d.active("/LevelResult/Canvas/Trans"); }, 60 * 30));
    EXPECT_EQ(record->levelCount, 4);
    // Levelstars counts from zero, so index 2 is level 3.
    EXPECT_GE(record->Levelstars[2], 1);
    EXPECT_TRUE(fk::UIcontroller::_uiController->GamePause) << "the result pauses the level";
}

// The world's name becomes the test's suffix, such as City1. It must stay unique and free of
// punctuation, as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Worlds, EachGameplayScene, ::testing::ValuesIn(Scenes),
                         [](const auto& info) { return std::string(info.param.world); });

TEST(BurgerColaCups, AServedColaCountsItsTaskAndOpensTheColaRushWindow) {
    CookingLevel c(3, {}, false, true);
    const std::string cup = "/ColaMachine/L0/C1";  // the machine's level 0 has one cup
    auto& rush = *c.d().find("/ColaMachine/ColaRush")->get<fk::_TimerTaskController>();
    EXPECT_EQ(rush.totaltaskTime, 20);
    // Both tasks start at zero, so the counts of 1 at the end can come only from the cola served
    // here.
    ASSERT_EQ(c.task("Task3")->curentcount, 0);
    ASSERT_EQ(c.task("Task6")->curentcount, 0);

    fk::_CustomerOrderController* thirsty = nullptr;
    // Seats up to eight customers until one has a drink as the first product of the order. A drink
    // further down an order is not looked for.
    for (int k = 0; k < 8 && !thirsty; ++k) {
        fk::_CustomerOrderController& next = c.l.nextSeated();
        if (next.order && next.order->orders[0]->productType == fk::_ProductManager::ProductType::Drink)
            thirsty = &next;
    }
    ASSERT_NE(thirsty, nullptr) << "nobody wanted a cola";
    // Taken before the cup is tapped, so the later check sees exactly one order served.
    const int left = thirsty->remainingOrders;
    ASSERT_TRUE(c.d().stepUntil([&] { return c.l.holder(cup).SearchIngredient(6); }, 60 * 10))
        << "the machine fills its cup";
    c.d().advance(0.3);  // the cola's pop is over
    ASSERT_TRUE(c.d().tap(cup));
    EXPECT_TRUE(c.l.holder(cup).serving);
    EXPECT_EQ(thirsty->remainingOrders, left - 1);
    EXPECT_EQ(c.task("Task3")->curentcount, 1);
    EXPECT_TRUE(rush.starttimer) << "the first cola opens the window";
    // The cola that opens the window already counts towards Task6, so the count is 1 and not 0
    // after this first cup.
    EXPECT_EQ(c.task("Task6")->curentcount, 1);
}
