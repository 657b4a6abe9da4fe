// The Burger Diner's decor store on its store screen, then a restart and a
// level: the player opens the decor store from its button, taps the entrance
// sign and buys its first level; the game is closed, the device clock moves
// past the one-minute countdown, and on the next start the upgrade has
// completed and the next level brings one more customer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kitchen/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/controls.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "stores/interior_item.hpp"
#include "store_screen.hpp"
#include "stores/world_interior_stores.hpp"
#include "support/engine_test.hpp"

namespace {

using scenario_tests::click;

constexpr const char* Decor = "/Canvas/City1KitchenInteriorPopup";

eng::DriverOptions at(const std::filesystem::path& folder, eng::DateTime when) {
    eng::DriverOptions o = state_tests::savedIn(folder);
    o.deviceTime = when;
    return o;
}

// A store screen of a decor world on a fresh device whose lessons are done,
// with `coins` and `gems` in the wallet.
fk::CurrencyController& openStore(eng::TestDriver& d, const char* world, const char* scene, int coins, int gems) {
    scenario_tests::dinerLessonsSeen(d, {"StoreTutorial", "StoreInteriorTutorial", "SelectionTutorialDone"});
    return scenario_tests::openStoreScreen(d, world, scene, coins, gems);
}

TEST(DecorStoreScenario, ADecorUpgradeBoughtBeforeARestartBringsOneMoreCustomerOnceItsCountdownHasPassed) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    state_tests::TempFolder folder;
    const eng::DateTime start{2024, 3, 9, 14, 30, 0, 0};
    {
        eng::TestDriver d(at(folder.path(), start));
        fk::CurrencyController& wallet = openStore(d, "City1", "City1Store", 1000, 3);

        click(d, "/Canvas/DecorStoreButton");
        EXPECT_FLOAT_EQ(d.find(Decor)->localScale().x, 1);
        const std::string sign = std::string(Decor) + "/DecorView/Panorama/Room/Decor6";
        click(d, sign);
        EXPECT_TRUE(d.active(std::string(Decor) + "/DecorView/Panorama/Room/Bubble/Upgrade"));
        EXPECT_EQ(d.find(std::string(Decor) + "/DecorView/Panorama/Room/Bubble/Upgrade/Coins")->get<eng::Text>()->text, "100");
        click(d, std::string(Decor) + "/DecorView/Panorama/Room/Bubble/Upgrade");
        EXPECT_EQ(wallet.TotalCurrency(), 900);
        auto* timer = d.find(std::string(Decor) + "/Timers/Timer6")->get<fk::InteriorTimer>();
        ASSERT_TRUE(timer);
        EXPECT_TRUE(timer->running());
        d.advance(1.0);
        EXPECT_EQ(fk::MyConstants::InteriorIngredientCount.at(6), 0);  // not before the countdown ends
        EXPECT_EQ(fk::MyConstants::ExtraClient, 0);
    }

    // The game is closed; the device clock is two minutes later on the next start.
    fk::MyConstants::reset();
    eng::TestDriver d(at(folder.path(), eng::DateTime::fromTicks(start.ticks() + 120ll * 10000000)));
    fk::MyConstants::CurrentWorld = "City1";
    ASSERT_TRUE(d.loadScene("City1Store"));
    d.step(3);
    EXPECT_EQ(fk::MyConstants::InteriorIngredientCount.at(6), 1);
    EXPECT_EQ(fk::MyConstants::ExtraClient, 1);

    fk::MyConstants::CurrentLevel = 1;
    fk::MyConstants::currentWorldLEevelCount = 1;
    fk::MyConstants::TargetCoins = 40;
    ASSERT_TRUE(d.loadScene("City1GamePlay"));
    d.step(2);
    eng::Object* controller = d.find("/LevelController");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->get<fk::_GameManager>()->noOfCustomer, 5 + 1);
}

// The Sports world's store screen that its kitchen store's Next control loads
// carries the same decor store: its button opens it and a decor bubble sells.
TEST(DecorStoreScenario, TheSportsStoreSceneOpensTheStadiumDecorStore) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    state_tests::TempFolder folder;
    eng::TestDriver d(at(folder.path(), eng::DateTime{2024, 3, 9, 14, 30, 0, 0}));
    fk::CurrencyController& wallet = openStore(d, "City2", "SportsStore", 1000, 0);
    ASSERT_TRUE(fk::SportsInteriorStoreManager::_sportsInteriorStore);
    const std::string decor = "/Canvas/City2KitchenInteriorPopup";
    click(d, "/Canvas/DecorStoreButton");
    EXPECT_FLOAT_EQ(d.find(decor)->localScale().x, 1);
    click(d, decor + "/DecorView/Panorama/Room/Decor6");
    click(d, decor + "/DecorView/Panorama/Room/Bubble/Upgrade");
    EXPECT_EQ(wallet.TotalCurrency(), 1000 - 130);
    EXPECT_TRUE(d.find(decor + "/Timers/Timer6")->get<fk::InteriorTimer>()->running());
    // Tapped again while it counts down: the countdown, and the next level's tick blinking.
    click(d, decor + "/DecorView/Panorama/Room/Decor6");
    EXPECT_TRUE(d.active(decor + "/DecorView/Panorama/Room/Bubble/Countdown"));
    EXPECT_FALSE(d.active(decor + "/DecorView/Panorama/Room/Bubble/Upgrade"));
    EXPECT_TRUE(d.active(decor + "/DecorView/Panorama/Room/Bubble/Ticks/Tick0"));
    EXPECT_TRUE(d.find(decor + "/DecorView/Panorama/Room/Decor6")->get<fk::KitchenInteriorItemDetail>()->started);
}

// The decor list in the kitchen store's interior tab, its item pop-up with the
// bonus bars' preview, a purchase from the pop-up and a speed-up for gems.
TEST(DecorStoreScenario, TheDecorListSelectsAnItemAndItsPopUpPreviewsBuysAndSpeedsItUp) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    state_tests::TempFolder folder;
    eng::TestDriver d(at(folder.path(), eng::DateTime{2024, 3, 9, 14, 30, 0, 0}));
    fk::CurrencyController& wallet = openStore(d, "City1", "City1Store", 1000, 2);
    const int xpBefore = wallet.Totalxp();

    const std::string kitchen = "/Canvas/City1StorePopup";
    const std::string list = kitchen + "/DecorList";
    click(d, "/Canvas/KitchenStoreButton");
    click(d, kitchen + "/TabInterior");
    ASSERT_TRUE(d.active(list));
    auto text = [&](const std::string& path) { return d.find(path)->get<eng::Text>()->text; };
    click(d, list + "/Buttons/Item5");  // the entrance sign
    EXPECT_EQ(text(list + "/Price/Coins"), "100");
    EXPECT_EQ(text(list + "/Price/Xp"), "20");
    EXPECT_TRUE(d.active(list + "/CustomersTag"));
    EXPECT_EQ(text(list + "/CustomersTag/Amount"), "+1");
    EXPECT_FALSE(d.active(list + "/TipTag"));
    EXPECT_TRUE(d.active(list + "/Upgrade"));
    EXPECT_FALSE(d.active(list + "/Countdown"));

    click(d, list + "/Details");
    const std::string pop = std::string(Decor) + "/ItemPopup";
    EXPECT_FLOAT_EQ(d.find(Decor)->localScale().x, 1);
    ASSERT_TRUE(d.active(pop));
    EXPECT_EQ(text(pop + "/Coins"), "100");
    EXPECT_TRUE(d.active(pop + "/Upgrade"));
    EXPECT_NEAR(d.find(pop + "/CustomersPreview")->get<eng::Image>()->fillAmount, 0.333f, 1e-4);

    click(d, pop + "/Upgrade");
    EXPECT_EQ(wallet.TotalCurrency(), 900);
    EXPECT_EQ(wallet.Totalxp(), xpBefore + 20) << "the pop-up's purchase pays its experience";
    d.step();
    EXPECT_TRUE(d.active(pop + "/Countdown"));
    EXPECT_FALSE(d.find(pop + "/Upgrade")->get<eng::Button>()->isInteractable());
    click(d, pop + "/Close");
    click(d, list + "/Details");
    ASSERT_TRUE(d.active(pop + "/Countdown/SpeedUp")) << "shown with 2 gems or fewer";
    EXPECT_EQ(fk::MyConstants::InteriorIngredientCount.at(6), 0);
    click(d, pop + "/Countdown/SpeedUp");  // 1 minute left: 1 gem
    d.step(2);
    EXPECT_EQ(wallet.TotalGems(), 1);
    EXPECT_EQ(fk::MyConstants::InteriorIngredientCount.at(6), 1);
    EXPECT_EQ(fk::MyConstants::ExtraClient, 1);
}

}  // namespace
