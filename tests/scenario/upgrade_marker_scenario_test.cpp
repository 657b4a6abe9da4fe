// The Burger Diner's upgrade markers: the player buys the patty's first level
// in the kitchen store; in the next level the patty box shows its level-1
// picture and a "new" badge, and 2 s after the badge came into view the patty
// is written as seen in play (its dirty flag cleared in the table and in
// "StoreData.dat", its store "Seen" flag left as the store wrote it).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/world_data_managers.hpp"
#include "stores/upgrade_markers.hpp"
#include "support/engine_test.hpp"

namespace {

constexpr const char* Popup = "/Canvas/City1StorePopup";

struct Fresh {
    Fresh() { fk::MyConstants::reset(); }
    ~Fresh() { fk::MyConstants::reset(); }
};

void click(eng::TestDriver& d, const std::string& path) {
    eng::Object* o = d.find(path);
    ASSERT_TRUE(o) << path;
    auto* button = o->get<eng::Button>();
    ASSERT_TRUE(button && button->isInteractable()) << path;
    button->click();
    d.step();
}

std::string entryInFile(eng::TestDriver& d, int id, const char* attribute) {
    eng::XmlDocument::LoadResult loaded = eng::XmlDocument::load(d.saveDir() / "StoreData.dat");
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) return "no file";
    pugi::xml_node e = eng::XmlDocument::childByAttribute(loaded.document.root().child("BurgerStore"), "Ingredient",
                                                          "ID", std::to_string(id));
    return e ? e.attribute(attribute).value() : "no entry";
}

bool badgeShown(eng::TestDriver& d, const std::string& path) {
    eng::Object* o = d.find(path);
    EXPECT_TRUE(o) << path;
    auto* picture = o ? o->get<eng::SpriteRenderer>() : nullptr;
    return picture && picture->enabled() && o->activeInHierarchy();
}

TEST(UpgradeMarkerScenario, ABoughtPattyShowsItsLevelAndBadgeInPlayAndIsWrittenAsSeenTwoSecondsLater) {
    testing_support::registerTestTypes();
    Fresh fresh;
    eng::TestDriver d(testing_support::gameContent());
    fk::MyConstants::CurrentWorld = "City1";
    for (const char* key :
         {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog", "LevelUpPopup",
          "BurnTutorial", "B_Bacon", "CTutorial", "B_Ketchup", "B_Onion", "B_Pickles", "B_Ice",
          "StoreInteriorTutorial", "SelectionTutorialDone"})
        d.engine().prefs().setInt(key, 1);

    ASSERT_TRUE(d.loadScene("City1Store"));
    d.step(2);
    fk::CurrencyController& wallet = *fk::CurrencyController::_currencyController.get();
    wallet.TotalCurrency(1000);
    wallet.SaveDetails();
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
    Fresh fresh;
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
