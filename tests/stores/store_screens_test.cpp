// The real store screens: each world's screen sets up its own kitchen store
// from the shipped pop-up, with all 27 items in id order, and creates that
// world's element of "StoreData.dat".
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/scroll_rect.hpp"
#include "store_rig.hpp"

using namespace fk;
using namespace store_tests;

namespace {

struct Screen {
    const char* scene;
    const char* world;
    const char* element;
    int coinsUp, timeDown;  // the world card's totals, reached when everything is bought
    StoreManager* (*published)();
};

class StoreScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(StoreScreens, SetUpTheirWorldsStoreWithEveryItem) {
    const Screen& c = GetParam();
    testing_support::registerTestTypes();
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(savedIn(folder.path()));
    MyConstants::CurrentWorld = c.world;
    ASSERT_TRUE(d.loadScene(c.scene));
    d.step(2);
    StoreManager* store = c.published();
    ASSERT_TRUE(store) << c.scene;
    EXPECT_EQ(store->ElementName, c.element);
    EXPECT_EQ(store->totalbutton, 27);
    ASSERT_EQ(store->storeItems.size(), 27u);
    for (size_t i = 0; i < store->storeItems.size(); ++i) {
        const StoreItem& item = store->storeItems[i];
        ASSERT_TRUE(item.prefabObj) << c.scene << " position " << i;
        EXPECT_EQ(item.prefabObj->Id(), static_cast<int>(i) + 1) << c.scene;
        EXPECT_EQ(item.upgradeCost.size(), static_cast<size_t>(item.TotalUpdates)) << c.scene << " " << i;
        EXPECT_EQ(item.StoreImgs.size(), static_cast<size_t>(item.TotalUpdates) + 1);
        EXPECT_GE(item.prefabObj->Timer.size(), static_cast<size_t>(item.TotalUpdates) + 1) << c.scene << " " << i;
        EXPECT_GE(item.prefabObj->CoinsGet.size(), static_cast<size_t>(item.TotalUpdates) + 1) << c.scene << " " << i;
    }
    // Buying everything moves the record by the world card's totals.
    int levels = 0, coins = 0, time = 0;
    for (const StoreItem& item : store->storeItems)
        for (int n = 0; n < item.TotalUpdates; ++n) {
            ++levels;
            const auto& v = *item.prefabObj;
            const size_t k = static_cast<size_t>(n);
            StoreItem::SequenceType type = item.SequenceUpdateType.at(k);
            if (type == StoreItem::SequenceType::Coins) coins += v.CoinsGet.at(k + 1) - v.CoinsGet.at(k);
            if (type == StoreItem::SequenceType::Time || type == StoreItem::SequenceType::DishTime)
                time += v.Timer.at(k) - v.Timer.at(k + 1);
        }
    EXPECT_EQ(levels, 46) << c.scene;
    EXPECT_EQ(coins, c.coinsUp) << c.scene;
    EXPECT_EQ(time, c.timeDown) << c.scene;
    auto entries = entriesOf(folder.path() / "StoreData.dat", c.element);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 27u);
    // The list opens with its first button at the top of the view, or with the
    // first unseen unlocked item there when the store scrolled to one.
    {
        auto* list = store->kitchnScroller->get<eng::ScrollRect>();
        ASSERT_TRUE(list);
        store->object().setLocalScale({1, 1, 1});  // opened (the pop-up grows from nothing)
        d.step();
        const eng::Rect view = list->viewRect();
        int top = -1;
        for (size_t i = 0; i < store->buttons->childCount(); ++i) {
            eng::Rect r = store->buttons->child(i)->get<eng::RectTransform>()->canvasRect();
            if (std::abs(r.y + r.h - (view.y + view.h)) < 1) top = static_cast<int>(i);
        }
        EXPECT_GE(top, 0) << c.scene << ": no button sits at the top of the list";
        int wanted = 0;
        for (size_t i = 0; i < store->storeItems.size(); ++i)
            if (store->storeItems[i].newImg && store->storeItems[i].newImg->object().activeSelf()) {
                wanted = static_cast<int>(i);
                break;
            }
        EXPECT_EQ(top, wanted) << c.scene;
    }
    // Before a choice the picture place shows nothing (not a blank square).
    if (store->currentItem < 0) {
        EXPECT_FALSE(store->sp->enabled()) << c.scene;
    }
    // The first item's button is the store's own: selecting it fills the panel.
    eng::Object* button = store->buttons->child(0);
    eng::ui::SenderScope sender(button);
    store->OnCLick(0);
    EXPECT_EQ(store->currentItem, 0);
    EXPECT_NE(store->namee->text, "");
    EXPECT_TRUE(store->sp->enabled());
    EXPECT_FALSE(store->sp->picture.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, StoreScreens,
    ::testing::Values(Screen{"City1Store", "City1", "BurgerStore", 55, 26,
                             []() -> StoreManager* { return BurgerStoreManager::_burgerStoreManager.get(); }},
                      Screen{"City2Store", "City2", "SportsStore", 57, 23,
                             []() -> StoreManager* { return SportsStoreManager::_sportsStoreManager.get(); }},
                      Screen{"SportsStore", "City2", "SportsStore", 57, 23,
                             []() -> StoreManager* { return SportsStoreManager::_sportsStoreManager.get(); }},
                      Screen{"City4Store", "City4", "BakeryStore", 38, 30,
                             []() -> StoreManager* { return BakeryStoreManager::_bakeryStoreManager.get(); }},
                      Screen{"City3Store", "City3", "GourmetStore", 55, 26,
                             []() -> StoreManager* { return GourmetStoreManager::_gourmetStoreManager.get(); }}),
    [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
