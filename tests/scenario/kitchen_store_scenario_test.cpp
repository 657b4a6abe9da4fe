// The Burger Diner's kitchen store on its store screen, then a level: the
// player opens the store, buys the grill's first two levels (more slots, then
// a shorter cooking time) and the patty's first (a higher coin value), and the
// next level cooks patties in the bought time on the bought number of slots
// and prices a burger with the bought patty.
#include <gtest/gtest.h>

#include <filesystem>

#include "kitchen/cooking_script.hpp"
#include "kitchen/product_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/ui/controls.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "stores/world_kitchen_stores.hpp"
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

std::string levelInFile(eng::TestDriver& d, int id) {
    eng::XmlDocument::LoadResult loaded = eng::XmlDocument::load(d.saveDir() / "StoreData.dat");
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) return "no file";
    pugi::xml_node e = eng::XmlDocument::childByAttribute(loaded.document.root().child("BurgerStore"), "Ingredient",
                                                          "ID", std::to_string(id));
    return e ? e.attribute("UpgradeCount").value() : "no entry";
}

TEST(KitchenStoreScenario, AGrillTimeUpgradeBoughtInTheStoreCooksFasterInTheNextLevel) {
    testing_support::registerTestTypes();
    Fresh fresh;
    eng::TestDriver d(testing_support::gameContent());
    fk::MyConstants::CurrentWorld = "City1";
    for (const char* key :
         {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog", "LevelUpPopup",
          "BurnTutorial", "B_Bacon", "CTutorial", "B_Ketchup", "B_Onion", "B_Pickles", "B_Ice",
          // The main menu has run and the first level has been started.
          "StoreInteriorTutorial", "SelectionTutorialDone"})
        d.engine().prefs().setInt(key, 1);

    ASSERT_TRUE(d.loadScene("City1Store"));
    d.step(2);
    fk::CurrencyController& wallet = *fk::CurrencyController::_currencyController.get();
    wallet.TotalCurrency(1000);
    wallet.TotalGems(3);
    wallet.SaveDetails();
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

}  // namespace
