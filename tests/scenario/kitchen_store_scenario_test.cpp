// The Burger Diner's kitchen store on its store screen, then a level: the
// player opens the store, buys the grill's first two levels (more slots, then
// a shorter cooking time) and the patty's first (a higher coin value), and the
// next level cooks patties in the bought time on the bought number of slots
// and prices a burger with the bought patty.
// Upgrade markers: a bought patty shows its level picture and "new" badge in
// the next level and is written as seen in play 2 s after the badge came into
// view; a store row is written as seen when its badge first comes into view.
#include <gtest/gtest.h>

#include <filesystem>

#include "kitchen/cooking_script.hpp"
#include "kitchen/product_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "state/world_data_managers.hpp"
#include "store_screen.hpp"
#include "stores/upgrade_markers.hpp"
#include "stores/world_kitchen_stores.hpp"
#include "support/engine_test.hpp"

namespace {

using scenario_tests::click;

constexpr const char* Popup = "/Canvas/City1StorePopup";

// An attribute of a Burger item's entry in "StoreData.dat".
std::string entryInFile(eng::TestDriver& d, int id, const char* attribute) {
    eng::XmlDocument::LoadResult loaded = eng::XmlDocument::load(d.saveDir() / "StoreData.dat");
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) return "no file";
    pugi::xml_node e = eng::XmlDocument::childByAttribute(loaded.document.root().child("BurgerStore"), "Ingredient",
                                                          "ID", std::to_string(id));
    return e ? e.attribute(attribute).value() : "no entry";
}

std::string levelInFile(eng::TestDriver& d, int id) { return entryInFile(d, id, "UpgradeCount"); }

// Every Burger lesson met, the main menu run and the first level started; the
// Burger store screen open with a wallet of `coins` and `gems`.
fk::CurrencyController& openBurgerStore(eng::TestDriver& d, int coins, int gems) {
    scenario_tests::dinerLessonsSeen(d, {"StoreInteriorTutorial", "SelectionTutorialDone"});
    return scenario_tests::openStoreScreen(d, "City1", "City1Store", coins, gems);
}

TEST(KitchenStoreScenario, AGrillTimeUpgradeBoughtInTheStoreCooksFasterInTheNextLevel) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard fresh;
    eng::TestDriver d(testing_support::gameContent());
    fk::CurrencyController& wallet = openBurgerStore(d, 1000, 3);
    ASSERT_TRUE(fk::BurgerStoreManager::_burgerStoreManager);

    // Before the store tutorial's purchase the store screen opens the kitchen store itself.
    EXPECT_FLOAT_EQ(d.find(Popup)->localScale().x, 1);
    const std::string items = std::string(Popup) + "/Kitchen/Viewport/Content/Buttons/";
    const std::string upgrade = std::string(Popup) + "/Detail/Upgrade";
    click(d, items + "Item0");  // the grill: 2 -> 3 slots, then 8 s -> 6 s
    EXPECT_EQ(d.find(std::string(Popup) + "/Detail/DishTag/After")->get<eng::Text>()->text, "3");
    click(d, upgrade);
    EXPECT_EQ(d.find(std::string(Popup) + "/Detail/TimeTag/Before")->get<eng::Text>()->text, "8");
    EXPECT_EQ(d.find(std::string(Popup) + "/Detail/TimeTag/After")->get<eng::Text>()->text, "6");
    click(d, upgrade);
    click(d, items + "Item1");  // the patty: 10 -> 12 coins
    click(d, upgrade);
    EXPECT_EQ(wallet.TotalCurrency(), 1000 - 80 - 200 - 60);
    EXPECT_EQ(wallet.TotalGems(), 2);
    EXPECT_EQ(levelInFile(d, 1), "2");
    EXPECT_EQ(levelInFile(d, 2), "1");
    click(d, std::string(Popup) + "/Close");
    EXPECT_FLOAT_EQ(d.find(Popup)->localScale().x, 0);

    // The level, as the level map hands it over.
    fk::MyConstants::CurrentLevel = 1;
    fk::MyConstants::currentWorldLEevelCount = 1;
    fk::MyConstants::TargetCoins = 40;
    ASSERT_TRUE(d.loadScene("City1GamePlay"));
    d.advance(4.0);
    EXPECT_TRUE(d.active("/PattyBox/GrillSlots/G3"));
    EXPECT_FALSE(d.active("/PattyBox/GrillSlots/G4"));
    ASSERT_TRUE(d.tap("/PattyBox"));
    eng::Object* slot = d.find("/PattyBox/GrillSlots/G1");
    fk::_CookingScript* patty = nullptr;
    for (size_t i = 0; i < slot->childCount() && !patty; ++i) patty = slot->child(i)->get<fk::_CookingScript>();
    ASSERT_TRUE(patty);
    EXPECT_FLOAT_EQ(patty->totalCookingTime, 6);

    eng::Object* burger = eng::instantiate(*d.engine().scenes().templateRoot("BurgerDishBG"));
    auto* dish = burger->get<fk::_ProductManager>();
    dish->SetPrice();
    EXPECT_EQ(dish->Price(), 4 + 12);  // bun at level 0, patty at the bought level 1
}


bool badgeShown(eng::TestDriver& d, const std::string& path) {
    eng::Object* o = d.find(path);
    EXPECT_TRUE(o) << path;
    auto* picture = o ? o->get<eng::SpriteRenderer>() : nullptr;
    return picture && picture->enabled() && o->activeInHierarchy();
}

TEST(UpgradeMarkerScenario, ABoughtPattyShowsItsLevelAndBadgeInPlayAndIsWrittenAsSeenTwoSecondsLater) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard fresh;
    eng::TestDriver d(testing_support::gameContent());
    openBurgerStore(d, 1000, 0);
    click(d, std::string(Popup) + "/Kitchen/Viewport/Content/Buttons/Item1");  // the patty
    click(d, std::string(Popup) + "/Detail/Upgrade");
    EXPECT_EQ(d.find(std::string(Popup) + "/Detail/Picture")->get<eng::Image>()->picture.name, "patty_rim1");
    EXPECT_TRUE(fk::MyConstants::DirtyIngredients.at(2));
    EXPECT_EQ(entryInFile(d, 2, "IsDirty"), "True");
    const std::string seenInStore = entryInFile(d, 2, "Seen");
    click(d, std::string(Popup) + "/Close");

    fk::MyConstants::CurrentLevel = 1;
    fk::MyConstants::currentWorldLEevelCount = 1;
    fk::MyConstants::TargetCoins = 40;
    ASSERT_TRUE(d.loadScene("City1GamePlay"));
    d.step(2);
    EXPECT_EQ(d.find("/PattyBox")->get<eng::SpriteRenderer>()->picture.name, "patty_box_1");
    EXPECT_TRUE(badgeShown(d, "/PattyBox/NewBadge2"));
    EXPECT_FALSE(badgeShown(d, "/Grill/NewBadge1")) << "the grill was not upgraded";
    EXPECT_FALSE(badgeShown(d, "/Toppings/CheeseBowl/NewBadge4"));

    d.advance(1.5);
    EXPECT_TRUE(fk::MyConstants::DirtyIngredients.at(2));
    d.advance(1.0);
    EXPECT_FALSE(fk::MyConstants::DirtyIngredients.at(2));
    EXPECT_FALSE(badgeShown(d, "/PattyBox/NewBadge2"));
    EXPECT_EQ(fk::MyConstants::message, fk::NewImages::FromGamePlay);
    d.advance(1.0);  // the store's save queue
    EXPECT_EQ(entryInFile(d, 2, "IsDirty"), "False");
    EXPECT_EQ(entryInFile(d, 2, "UpgradeCount"), "1");
    EXPECT_EQ(entryInFile(d, 2, "Seen"), seenInStore);
}

TEST(UpgradeMarkerScenario, AKitchenStoreRowIsWrittenAsSeenWhenItsNewBadgeComesIntoView) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard fresh;
    eng::TestDriver d(testing_support::gameContent());
    fk::MyConstants::CurrentWorld = "City1";
    d.engine().prefs().setInt("SelectionTutorialDone", 1);
    ASSERT_TRUE(d.loadScene("City1Store"));
    d.step(2);
    // Every level opened, so that every item is unlocked and shows its badge.
    fk::DataController* record = fk::DovaRureDataController::_dovaRureDataController.get();
    ASSERT_TRUE(record);
    record->levelCount = 40;
    record->SaveDetails();
    ASSERT_TRUE(d.loadScene("City1Store"));
    d.advance(6);  // the store's save queue writes one row at a time
    ASSERT_FLOAT_EQ(d.find(Popup)->localScale().x, 1);  // the store tutorial opens the kitchen store
    EXPECT_EQ(entryInFile(d, 1, "Seen"), "True") << "the first row is in view";
    click(d, std::string(Popup) + "/TabFood");
    d.advance(6);
    EXPECT_EQ(entryInFile(d, 2, "Seen"), "True");
    EXPECT_EQ(entryInFile(d, 27, "Seen"), "False") << "the last row is below the list's window";

    auto* list = d.find(std::string(Popup) + "/Kitchen")->get<eng::ScrollRect>();
    ASSERT_TRUE(list);
    list->setNormalizedPosition({0, 0});  // scrolled to the bottom
    d.advance(6);
    EXPECT_EQ(entryInFile(d, 27, "Seen"), "True");
}

}  // namespace
