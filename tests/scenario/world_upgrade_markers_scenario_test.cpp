// Upgrade markers in the Stadium Snacks, the Sweet Bakery and the Gourmet
// Bistro: an item bought in the world's kitchen store shows its level picture
// and "new" badge in the next level and is written as seen into
// "StoreData.dat" 2 s after its badge came into view; and every kitchen item
// of the world has its badge on a station of the gameplay scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kitchen/ingredient_detail.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/ui/controls.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "stores/upgrade_markers.hpp"
#include "support/engine_test.hpp"

namespace {

struct Fresh {
    Fresh() { fk::MyConstants::reset(); }
    ~Fresh() { fk::MyConstants::reset(); }
};

struct WorldMarkers {
    const char* world;
    const char* storeScene;
    const char* element;  // the world's element in "StoreData.dat"
    const char* tab;      // the store tab that lists the bought item
    int item;             // bought once in the store
    const char* scene;
    const char* badge;       // the bought item's badge
    const char* picture;     // the object that shows the item's level picture
    const char* levelOne;    // its picture at level 1
    const char* untouched;   // the badge of an item not bought
    std::vector<const char*> lessons;
};

const std::vector<WorldMarkers>& worlds() {
    static const std::vector<WorldMarkers> rows = {
        {"City2", "City2Store", "SportsStore", "TabFood", 2, "City2GamePlay", "/BratBox/NewBadge2", "/BratBox",
         "brat_box_1", "/RollBasket/NewBadge3", {"S_BratSoda", "S_Merch", "S_Mustard", "LevelUpPopup"}},
        {"City4", "City4Store", "BakeryStore", "TabAppliances", 4, "City4GamePlay", "/CoffeeMachine/NewBadge4",
         "/CoffeeMachine/L1", "coffee_machine_1", "/TinStack/NewBadge7", {"K_Cake", "LevelUpPopup"}},
        {"City3", "City3Store", "GourmetStore", "TabFood", 1, "City3GamePlay", "/SteakBox/NewBadge1", "/SteakBox",
         "steak_box_1", "/MashPot/NewBadge3", {"G_SteakTea", "LevelUpPopup"}},
    };
    return rows;
}

std::string entryInFile(eng::TestDriver& d, const WorldMarkers& w, const char* attribute) {
    eng::XmlDocument::LoadResult loaded = eng::XmlDocument::load(d.saveDir() / "StoreData.dat");
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) return "no file";
    pugi::xml_node e = eng::XmlDocument::childByAttribute(loaded.document.root().child(w.element), "Ingredient", "ID",
                                                          std::to_string(w.item));
    return e ? e.attribute(attribute).value() : "no entry";
}

bool click(eng::TestDriver& d, const std::string& path) {
    eng::Object* o = d.find(path);
    auto* button = o ? o->get<eng::Button>() : nullptr;
    if (!button || !button->isInteractable()) return false;
    button->click();
    d.step();
    return true;
}

bool badgeShown(eng::TestDriver& d, const std::string& path) {
    eng::Object* o = d.find(path);
    EXPECT_TRUE(o) << path;
    auto* picture = o ? o->get<eng::SpriteRenderer>() : nullptr;
    return picture && picture->enabled() && o->activeInHierarchy();
}

class WorldUpgradeMarkers : public testing::TestWithParam<WorldMarkers> {};

TEST_P(WorldUpgradeMarkers, ABoughtItemShowsItsBadgeInPlayAndIsWrittenAsSeenTwoSecondsLater) {
    const WorldMarkers& w = GetParam();
    testing_support::registerTestTypes();
    Fresh fresh;
    eng::TestDriver d(testing_support::gameContent());
    fk::MyConstants::CurrentWorld = w.world;
    for (const char* key : {"SelectionTutorialDone", "StoreInteriorTutorial"}) d.engine().prefs().setInt(key, 1);
    for (const char* key : w.lessons) d.engine().prefs().setInt(key, 1);

    ASSERT_TRUE(d.loadScene(w.storeScene));
    d.step(2);
    fk::CurrencyController& wallet = *fk::CurrencyController::_currencyController.get();
    wallet.TotalCurrency(100000);
    wallet.TotalGems(100);
    wallet.SaveDetails();
    const std::string popup = std::string("/Canvas/") + w.world + "StorePopup";
    ASSERT_TRUE(click(d, popup + "/" + w.tab));
    ASSERT_TRUE(click(d, popup + "/Kitchen/Viewport/Content/Buttons/Item" + std::to_string(w.item - 1)));
    ASSERT_TRUE(click(d, popup + "/Detail/Upgrade"));
    ASSERT_EQ(fk::MyConstants::IngredientCount.at(w.item), 1);
    EXPECT_TRUE(fk::MyConstants::DirtyIngredients.at(w.item));
    d.advance(1.0);  // the store's save queue
    EXPECT_EQ(entryInFile(d, w, "IsDirty"), "True");

    fk::MyConstants::CurrentLevel = 1;
    fk::MyConstants::currentWorldLEevelCount = 1;
    fk::MyConstants::TargetCoins = 40;
    ASSERT_TRUE(d.loadScene(w.scene));
    d.step(2);
    EXPECT_EQ(d.find(w.picture)->get<eng::SpriteRenderer>()->picture.name, w.levelOne);
    EXPECT_TRUE(badgeShown(d, w.badge));
    EXPECT_FALSE(badgeShown(d, w.untouched)) << "that item was not bought";

    d.advance(1.5);
    EXPECT_TRUE(fk::MyConstants::DirtyIngredients.at(w.item));
    EXPECT_TRUE(badgeShown(d, w.badge));
    d.advance(1.0);
    EXPECT_FALSE(fk::MyConstants::DirtyIngredients.at(w.item));
    EXPECT_FALSE(badgeShown(d, w.badge));
    EXPECT_EQ(fk::MyConstants::message, fk::NewImages::FromGamePlay);
    d.advance(1.0);  // the store's save queue
    EXPECT_EQ(entryInFile(d, w, "IsDirty"), "False");
    EXPECT_EQ(entryInFile(d, w, "UpgradeCount"), "1");
}

// Every kitchen item of the world is marked on some station, by a badge that
// reports to the level controller and, having no tap area of its own, never
// takes a tap from the station under it.
TEST_P(WorldUpgradeMarkers, EveryKitchenItemHasItsBadgeInTheScene) {
    const WorldMarkers& w = GetParam();
    testing_support::registerTestTypes();
    Fresh fresh;
    eng::TestDriver d(testing_support::gameContent());
    fk::MyConstants::CurrentWorld = w.world;
    fk::MyConstants::CurrentLevel = 1;
    fk::MyConstants::currentWorldLEevelCount = 1;
    ASSERT_TRUE(d.loadScene(w.scene));
    d.step();

    std::set<int> marked;
    for (fk::NewImages* badge : eng::findAll<fk::NewImages>(true)) {
        const std::string where = badge->object().path();
        EXPECT_TRUE(badge->IsGp) << where;
        EXPECT_TRUE(badge->_gameMAnager) << where;
        EXPECT_TRUE(badge->_updateSeen) << where;
        EXPECT_FALSE(badge->object().get<eng::Collider2D>()) << where;
        ASSERT_TRUE(badge->_refRenceIng) << where;
        const int id = badge->_refRenceIng->Id();
        EXPECT_EQ(where.substr(where.rfind('/') + 1), "NewBadge" + std::to_string(id));
        marked.insert(id);
    }
    for (int id = 1; id <= 27; ++id) EXPECT_TRUE(marked.count(id)) << w.world << " item " << id << " has no badge";
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldUpgradeMarkers, testing::ValuesIn(worlds()),
                         [](const testing::TestParamInfo<WorldMarkers>& info) {
                             return std::string(info.param.world);
                         });

}  // namespace
