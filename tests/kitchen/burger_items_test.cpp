// Every kitchen item of the Burger Diner acts in play: with the real scene at
// level 40, once with every item at level 0 and once with every item fully
// upgraded, each item's station is there and shown, and what the station does
// (slots, holders, seconds per batch, the coins its part is worth) differs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "kitchen/tap_ingredients_raw.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "item_rows.hpp"
#include "kitchen/world_level.hpp"
#include "platform/storage/prefs.hpp"

using namespace fk;
using kitchen_tests::WorldLevel;
namespace item_rows = kitchen_tests::item_rows;

namespace {

// The top upgrade level of each item, as the kitchen store sells them.
const std::map<int, int> TopLevel = {{1, 3},  {2, 3},  {3, 2},  {4, 2},  {5, 3},  {6, 2},  {7, 1},  {8, 1},  {9, 3},
                                     {10, 2}, {11, 3}, {12, 2}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 2}, {18, 2},
                                     {19, 1}, {20, 1}, {21, 2}, {22, 1}, {23, 2}, {24, 1}, {25, 1}, {26, 1}, {27, 1}};

using namespace kitchen_tests::item_rows;

std::function<double(WorldLevel&)> part(int id) { return item_rows::part("BurgerItem", id); }

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {1, "/PattyBox/GrillSlots",
         [](WorldLevel& l) {
             return l.d.find("/PattyBox")->get<_TapIngredientsRaw>()->n * 1000 + slotTime(l, "/PattyBox/GrillSlots/G1");
         }},
        {2, "/PattyBox", part(2)},
        {3, "/BunBasket", part(3)},
        {4, "/Toppings/CheeseBowl/Cheese", part(4)},
        {5, "/ColaMachine",
         [](WorldLevel& l) {
             for (int k = 0; k < 4; ++k)
                 if (l.d.active("/ColaMachine/L" + std::to_string(k))) return static_cast<double>(k);
             return -1.0;
         }},
        {6, "/ColaMachine", part(6)},
        {7, "/Toppings/LettuceBowl/Lettuce", part(7)},
        {8, "/Toppings/TomatoBowl/Tomato", part(8)},
        {9, "/Fryer", [](WorldLevel& l) { return batch(l, "/Fryer"); }},
        {10, "/Fryer", part(10)},
        {11, "/SausageBox/SausageSlots",
         [](WorldLevel& l) {
             return l.d.find("/SausageBox")->get<_TapIngredientsRaw>()->n * 1000 +
                    slotTime(l, "/SausageBox/SausageSlots/S1");
         }},
        {12, "/SausageBox", part(12)},
        {13, "/HotDogBasket", part(13)},
        {14, "/Toppings/OlivesBowl/Olives", part(14)},
        {15, "/Toppings/MustardBowl/Mustard", part(15)},
        {16, "/Toppings/BaconBowl/Bacon", part(16)},
        {17, "/CupcakeTray", part(17)},
        {18, "/Plates/P1", [](WorldLevel& l) { return item_rows::shownCount(l, "/Plates/P", 4); }},
        {19, "/HotDogBasket/T1", [](WorldLevel& l) { return item_rows::shownCount(l, "/HotDogBasket/T", 3); }},
        {20, "/Toppings/OnionRingsBowl/OnionRings", part(20)},
        {21, "/SausageBox/Warmer/W1", [](WorldLevel& l) { return item_rows::shownCount(l, "/SausageBox/Warmer/W", 3); }},
        {22, "/Toppings/KetchupBowl/Ketchup", part(22)},
        {23, "/ShakeMixer", [](WorldLevel& l) { return batch(l, "/ShakeMixer"); }},
        {24, "/ShakeMixer", part(24)},
        {25, "/Toppings/PicklesBowl/Pickles", part(25)},
        // The non-stick grill is bought once; its switch then covers the grill.
        {26, "/Grill", [](WorldLevel& l) { return l.d.active("/Grill/GrillImage") ? 1.0 : 0.0; }},
        {27, "/Toppings/IceBowl/Ice", part(27)},
    };
    return all;
}

// What every item's station does, with every item at level 0 or at its top.
std::map<int, double> play(bool upgraded) {
    WorldLevel l("City1", 40);
    for (const auto& [id, top] : TopLevel) MyConstants::IngredientCount[id] = upgraded ? top : 0;
    if (upgraded) l.d.engine().prefs().setInt("City1BurnProof", 1);  // the bought machine's switch
    l.load("City1GamePlay");
    l.d.step(2);
    return kitchen_tests::item_rows::measure(l, rows());
}

TEST(BurgerKitchenItems, EveryItemsUpgradeChangesWhatItsStationDoes) {
    ASSERT_EQ(rows().size(), 27u);
    std::map<int, double> plain = play(false);
    std::map<int, double> upgraded = play(true);
    for (const Row& row : rows())
        EXPECT_NE(plain[row.id], upgraded[row.id]) << "item " << row.id << " at " << row.station;
}

}  // namespace
