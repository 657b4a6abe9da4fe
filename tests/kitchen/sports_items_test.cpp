// Every kitchen item of the Stadium Snacks acts in play. With the real scene at
// level 40: each item's station is there and shown, what it does (slots,
// holders, seconds per batch, the coins its part is worth) follows its upgrade
// level, and every dish of the stadium can be made by tapping its stations.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "kitchen/cooking_script.hpp"
#include "kitchen/level_clock.hpp"
#include "kitchen/tap_ingredients_raw.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "kitchen/timer_task_controller.hpp"
#include "kitchen/worlds/sports_game_manager.hpp"
#include "item_rows.hpp"
#include "kitchen/world_level.hpp"
#include "platform/storage/prefs.hpp"

using namespace fk;
using kitchen_tests::WorldLevel;
namespace item_rows = kitchen_tests::item_rows;

namespace {

// The top upgrade level of each item, as the stadium's kitchen store sells them.
const std::map<int, int> TopLevel = {{1, 3},  {2, 3},  {3, 2},  {4, 1},  {5, 3},  {6, 2},  {7, 2},  {8, 2},  {9, 3},
                                     {10, 2}, {11, 1}, {12, 2}, {13, 2}, {14, 2}, {15, 1}, {16, 1}, {17, 2}, {18, 2},
                                     {19, 1}, {20, 1}, {21, 1}, {22, 1}, {23, 2}, {24, 1}, {25, 1}, {26, 1}, {27, 1}};

using namespace kitchen_tests::item_rows;

std::function<double(WorldLevel&)> part(int id) { return item_rows::part("SportsItem", id); }

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {1, "/BratBox/BratSlots",
         [](WorldLevel& l) {
             return l.d.find("/BratBox")->get<_TapIngredientsRaw>()->n * 1000 + slotTime(l, "/BratBox/BratSlots/R1");
         }},
        {2, "/BratBox", part(2)},
        {3, "/RollBasket", part(3)},
        {4, "/Toppings/MustardBowl/Mustard", part(4)},
        {5, "/SodaFountain",
         [](WorldLevel& l) {
             for (int k = 0; k < 4; ++k)
                 if (l.d.active("/SodaFountain/L" + std::to_string(k))) return static_cast<double>(k);
             return -1.0;
         }},
        {6, "/ShirtPrinter", part(6)},
        {7, "/SodaFountain", part(7)},
        {8, "/ShirtPrinter", [](WorldLevel& l) { return batch(l, "/ShirtPrinter"); }},
        {9, "/PopcornMachine", [](WorldLevel& l) { return batch(l, "/PopcornMachine"); }},
        {10, "/PopcornMachine", part(10)},
        {11, "/CapBox", part(11)},
        {12, "/CapHooks/C1", [](WorldLevel& l) { return shownCount(l, "/CapHooks/C", 3); }},
        {13, "/ChipsBasket", part(13)},
        {14, "/CheeseWarmer", [](WorldLevel& l) { return batch(l, "/CheeseWarmer"); }},
        {15, "/CheeseWarmer/Pot", part(15)},
        {16, "/NachoTrays/N1", [](WorldLevel& l) { return shownCount(l, "/NachoTrays/N", 3); }},
        {17, "/LemonPress", [](WorldLevel& l) { return batch(l, "/LemonPress"); }},
        {18, "/LemonPress", part(18)},
        {19, "/Toppings/OnionsBowl/Onions", part(19)},
        {20, "/Toppings/CaramelBowl/Caramel", part(20)},
        {21, "/Toppings/JalapenoBowl/Jalapeno", part(21)},
        {22, "/ScarfBox", part(22)},
        {23, "/BratTrays/B1", [](WorldLevel& l) { return shownCount(l, "/BratTrays/B", 4); }},
        {24, "/Toppings/KetchupBowl/Ketchup", part(24)},
        {25, "/Toppings/SauerkrautBowl/Sauerkraut", part(25)},
        {26, "/IceCreamTray", part(26)},
        {27, "/Toppings/IceBowl/Ice", part(27)},
    };
    return all;
}

struct Stadium : WorldLevel {
    explicit Stadium(bool upgraded, int level = 40) : WorldLevel("City2", level) {
        for (const auto& [id, top] : TopLevel) MyConstants::IngredientCount[id] = upgraded ? top : 0;
        load("City2GamePlay");
        d.step(2);
    }
    bool holds(const std::string& path, KitchenItemId id) { return holder(path).SearchIngredient(id); }
    fk::_CookingScript* onGrill() {
        eng::Object* slots = d.find("/BratBox/BratSlots");
        for (size_t i = 0; i < slots->childCount(); ++i)
            for (size_t k = 0; k < slots->child(i)->childCount(); ++k)
                if (auto* item = slots->child(i)->child(k)->get<fk::_CookingScript>()) return item;
        return nullptr;
    }
};

// What every item's station does, with every item at level 0 or at its top.
std::map<int, double> play(bool upgraded) {
    Stadium l(upgraded);
    return kitchen_tests::item_rows::measure(l, rows());
}

TEST(SportsKitchenItems, EveryItemsUpgradeChangesWhatItsStationDoes) {
    ASSERT_EQ(rows().size(), 27u);
    std::map<int, double> plain = play(false);
    std::map<int, double> upgraded = play(true);
    for (const Row& row : rows())
        EXPECT_NE(plain[row.id], upgraded[row.id]) << "item " << row.id << " at " << row.station;
}

// The parts of all seventeen dishes, made at level 40 with every item at its top.
TEST(SportsKitchenItems, EveryDishIsMadeByTappingItsStations) {
    Stadium l(true);
    l.d.advance(4.1);  // past the start pop-up
    l.gm->cancelInvoke("AddCustomer");

    // Brats: a roll, the grilled brat on it, then the four toppings.
    ASSERT_TRUE(l.d.tap("/RollBasket"));
    EXPECT_TRUE(l.holds("/BratTrays/B1", 3));
    EXPECT_FALSE(l.d.tap("/Toppings/MustardBowl/Mustard") && l.holds("/BratTrays/B1", 4)) << "no brat yet";
    ASSERT_TRUE(l.d.tap("/BratBox"));
    fk::_CookingScript* brat = l.onGrill();
    ASSERT_TRUE(brat);
    l.d.advance(4.2);  // 4 s at the grill's top level
    ASSERT_TRUE(brat->isCooked);
    ASSERT_TRUE(l.d.tap(brat->object().path()));
    l.d.advance(0.5);
    EXPECT_TRUE(l.holds("/BratTrays/B1", 2));
    for (const char* topping : {"Mustard", "Onions", "Ketchup", "Sauerkraut"})
        l.d.tap(std::string("/Toppings/") + topping + "Bowl/" + topping);
    for (KitchenItemId id : {4, 19, 24, 25}) EXPECT_TRUE(l.holds("/BratTrays/B1", id)) << id;

    // The machines fill their holders by themselves or on one tap.
    ASSERT_TRUE(l.d.tap("/PopcornMachine"));
    ASSERT_TRUE(l.d.tap("/ShirtPrinter"));
    ASSERT_TRUE(l.d.tap("/ChipsBasket"));
    ASSERT_TRUE(l.d.tap("/CapBox"));
    ASSERT_TRUE(l.d.tap("/ScarfBox"));
    l.d.advance(8);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(l.holds("/SodaFountain/L3/D" + std::to_string(k), 7)) << k;
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(l.holds("/PopcornMachine/K" + std::to_string(k), 10)) << k;
    for (const char* h : {"/ShirtHangers/H1", "/ShirtHangers/H2"}) EXPECT_TRUE(l.holds(h, 6)) << h;
    for (const char* c : {"/LemonPress/L1", "/LemonPress/L2"}) EXPECT_TRUE(l.holds(c, 18)) << c;
    EXPECT_TRUE(l.holds("/CapHooks/C1", 11));
    EXPECT_TRUE(l.holds("/ScarfStand/Stand", 22));
    EXPECT_TRUE(l.holds("/NachoTrays/N1", 13));
    ASSERT_TRUE(l.holds("/CheeseWarmer/Pot", 15));

    // Toppings on popcorn and lemonade; the cheese poured over the chips, then
    // the jalapeños, and the warmer refills its pot.
    l.d.tap("/Toppings/CaramelBowl/Caramel");
    EXPECT_TRUE(l.holds("/PopcornMachine/K1", 20));
    l.d.tap("/Toppings/IceBowl/Ice");
    EXPECT_TRUE(l.holds("/LemonPress/L1", 27));
    l.d.tap("/Toppings/JalapenoBowl/Jalapeno");
    EXPECT_FALSE(l.holds("/NachoTrays/N1", 21)) << "jalapeños want the cheese first";
    ASSERT_TRUE(l.d.tap("/CheeseWarmer/Pot"));
    EXPECT_TRUE(l.holds("/NachoTrays/N1", 15));
    EXPECT_TRUE(l.holder("/CheeseWarmer/Pot").isEmpty);
    l.d.tap("/Toppings/JalapenoBowl/Jalapeno");
    EXPECT_TRUE(l.holds("/NachoTrays/N1", 21));
    l.d.advance(5.5);  // 5 s at the warmer's top level
    EXPECT_TRUE(l.holds("/CheeseWarmer/Pot", 15));

    // Six ice creams on the tray from the stock of eight.
    int iceCreams = 0;
    eng::Object* tray = l.d.find("/IceCreamTray");
    for (size_t i = 0; i < tray->childCount(); ++i)
        for (size_t k = 0; k < tray->child(i)->childCount(); ++k)
            if (auto* item = tray->child(i)->child(k)->get<_IngredientDetail>(); item && item->Id() == 26) ++iceCreams;
    EXPECT_EQ(iceCreams, 6);
}

// The level's clock, its windows and the bin are in the scene and wired up.
TEST(SportsKitchenItems, TheClockWindowsAndBinAreWired) {
    Stadium l(false, 12);
    auto* gm = static_cast<SportsGameManager*>(l.gm);
    ASSERT_TRUE(gm->CustomerFastServingTimer);
    EXPECT_FLOAT_EQ(gm->CustomerFastServingTimer->totaltaskTime, 25);
    ASSERT_TRUE(gm->dustbin);
    EXPECT_NEAR(gm->dustbin->position().x, -9.1, 1e-4);
    auto* clock = l.d.find("/LevelClock")->get<CLock>();
    ASSERT_TRUE(clock);
    EXPECT_FLOAT_EQ(clock->totalGameTime, 180);
    struct Window {
        const char* holder;
        const char* window;
        const char* task;
    };
    for (Window w : {Window{"/BratTrays/B1", "/Timers/BratRush", "Task19"}, Window{"/ShirtHangers/H1", "/Timers/ShirtRush", "Task7"}}) {
        OrderManager& h = l.holder(w.holder);
        EXPECT_TRUE(h.hasTimeServingTask) << w.holder;
        ASSERT_TRUE(h.TimerManager) << w.holder;
        EXPECT_EQ(&h.TimerManager->object(), l.d.find(w.window)) << w.holder;
        EXPECT_EQ(h.TimerManager->TaskIds, std::vector<std::string>{w.task});
        EXPECT_FLOAT_EQ(h.TimerManager->totaltaskTime, 30);
    }
}

}  // namespace

namespace {

// Upgrade levels past every per-level array (a store table longer than the
// items' arrays) are read as the last level, and a batch of no time at all is
// done on the next frame.
TEST(SportsKitchenItems, LevelsPastTheArraysReadAsTheLastAndNoTimeIsTheNextFrame) {
    WorldLevel l("City2", 40);
    for (int id = 1; id <= 27; ++id) MyConstants::IngredientCount[id] = 9;
    l.load("City2GamePlay");
    l.d.step(2);
    EXPECT_EQ(l.d.find("/BratBox")->get<_TapIngredientsRaw>()->n, 4);
    auto& popcorn = *l.d.find("/PopcornMachine")->get<_TapMachineScript>();
    EXPECT_EQ(popcorn.slots, 4);
    EXPECT_EQ(popcorn.totalCookingTime, 7);
    EXPECT_DOUBLE_EQ(coins(l, "SportsItem2"), 19);

    l.d.advance(4.1);
    l.gm->cancelInvoke("AddCustomer");
    popcorn.totalCookingTime = 0;
    ASSERT_TRUE(l.d.tap("/PopcornMachine"));
    l.d.step(2);
    EXPECT_TRUE(l.holder("/PopcornMachine/K1").SearchIngredient(10));
    EXPECT_TRUE(popcorn.machineOn);
}

}  // namespace
