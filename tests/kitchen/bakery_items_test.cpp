// Every kitchen item of the Sweet Bakery acts in play: with the real scene at
// level 40, once with every item at level 0 and once with every item fully
// upgraded, each item's station is there and shown, and what the station does
// (ovens, trays, plates, cups and baskets in use, seconds per batch, the coins
// its part is worth) differs. Then the cake chain played by taps in the real
// scene: a tin, a batter, the tray into an oven, 14 s of baking, 10 s more and
// the cake burns, and a burnt cake goes onto a plate and into the bin.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "kitchen/auto_fill_machine.hpp"
#include "kitchen/food_maker.hpp"
#include "kitchen/tap_ingredient.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "item_rows.hpp"
#include "kitchen/world_level.hpp"
#include "kitchen/worlds/bakery_order_manager.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/storage/prefs.hpp"

using namespace fk;
using kitchen_tests::item_rows::coins;
using kitchen_tests::item_rows::Row;
using kitchen_tests::item_rows::shownCount;
using kitchen_tests::WorldLevel;

namespace {

// The top upgrade level of each item, as the Bakery store sells them.
const std::map<int, int> TopLevel = {{1, 2},  {2, 3},  {3, 3},  {4, 3},  {5, 2},  {6, 1},  {7, 2},  {8, 3},  {9, 2},
                                     {10, 1}, {11, 1}, {12, 2}, {13, 1}, {14, 1}, {15, 2}, {16, 1}, {17, 2}, {18, 1},
                                     {19, 2}, {20, 1}, {21, 3}, {22, 2}, {23, 1}, {24, 1}, {25, 1}, {26, 1}, {27, 1}};

// The one filler group of a drink station that is shown.
double groupShown(WorldLevel& l, const std::string& station) {
    for (int k = 0; k < 4; ++k)
        if (l.d.active(station + "/L" + std::to_string(k))) return k;
    return -1;
}
std::function<double(WorldLevel&)> part(int id) { return kitchen_tests::item_rows::part("BakeryItem", id); }

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {1, "/Ovens/O1", [](WorldLevel& l) { return shownCount(l, "/Ovens/O", 3); }},
        {2, "/BreadOven", part(2)},
        {3, "/BreadOven",
         [](WorldLevel& l) {
             auto& m = *l.d.find("/BreadOven")->get<_TapMachineScript>();
             return m.slots * 1000 + m.totalCookingTime + shownCount(l, "/BreadOven/BK", 4) * 100;
         }},
        {4, "/CoffeeMachine", [](WorldLevel& l) { return groupShown(l, "/CoffeeMachine"); }},
        {5, "/CoffeeMachine", part(5)},
        {6, "/CoffeeToppings/MilkFoamBowl/MilkFoam", part(6)},
        {7, "/TinStack", [](WorldLevel& l) { return shownCount(l, "/RawTrays/R", 3) * 100 + coins(l, "BakeryItem7"); }},
        {8, "/Batters/VanillaBowl/Vanilla", part(8)},
        {9, "/Ovens/O1", part(9)},
        {10, "/Batters/ChocolateBowl/Chocolate", part(10)},
        {11, "/CakeToppings/FrostingBowl/Frosting", part(11)},
        {12, "/CakePlates/K1", [](WorldLevel& l) { return shownCount(l, "/CakePlates/K", 4); }},
        {13, "/Batters/LemonBowl/Lemon", part(13)},
        {14, "/CakeToppings/StrawberryBowl/Strawberries", part(14)},
        {15, "/DonutBox", part(15)},
        {16, "/DonutToppings/GlazeBowl/Glaze", part(16)},
        {17, "/CupcakeTray", part(17)},
        {18, "/DonutToppings/SprinklesBowl/Sprinkles", part(18)},
        {19, "/DonutBox/DP1", [](WorldLevel& l) { return shownCount(l, "/DonutBox/DP", 4); }},
        {20, "/BreadToppings/ButterBowl/Butter", part(20)},
        {21, "/CocoaPot", [](WorldLevel& l) { return groupShown(l, "/CocoaPot"); }},
        {22, "/CocoaPot", part(22)},
        {23, "/CakeToppings/LemonIcingBowl/LemonIcing", part(23)},
        {24, "/CoffeeToppings/CinnamonBowl/Cinnamon", part(24)},
        {25, "/BreadToppings/HoneyBowl/Honey", part(25)},
        {26, "/CakeToppings/CherryBowl/Cherries", part(26)},
        {27, "/CocoaToppings/CreamBowl/Cream", part(27)},
    };
    return all;
}

void setLevels(bool upgraded) {
    for (const auto& [id, top] : TopLevel) MyConstants::IngredientCount[id] = upgraded ? top : 0;
}

// What every item's station does, with every item at level 0 or at its top.
std::map<int, double> play(bool upgraded) {
    WorldLevel l("City4", 40);
    setLevels(upgraded);
    l.load("City4GamePlay");
    l.d.step(2);
    return kitchen_tests::item_rows::measure(l, rows());
}

TEST(BakeryKitchenItems, EveryItemsUpgradeChangesWhatItsStationDoes) {
    ASSERT_EQ(rows().size(), 27u);
    std::map<int, double> plain = play(false);
    std::map<int, double> upgraded = play(true);
    for (const Row& row : rows())
        EXPECT_NE(plain[row.id], upgraded[row.id]) << "item " << row.id << " at " << row.station;
}

// The real scene at level 40, fully upgraded, past its start pop-up, with no
// customer coming: the stations are tapped where a player taps them.
struct BakeryKitchen {
    WorldLevel l{"City4", 40};
    BakeryKitchen() {
        setLevels(true);
        l.load("City4GamePlay");
        l.d.advance(4.1);
        l.gm->cancelInvoke("AddCustomer");
        l.gm->TotalCoin(100);
    }
    BakeryOrderManager& tray(const std::string& path) { return *l.d.find(path)->get<BakeryOrderManager>(); }
    std::set<KitchenItemId> parts(const std::string& path) {
        std::set<KitchenItemId> out;
        for (const auto& item : tray(path).Ingredients) out.insert(item->Id());
        return out;
    }
    void tap(const std::string& path) {
        EXPECT_TRUE(l.d.tap(path)) << path;
        l.d.advance(0.5);  // past the double-tap window
    }
    double timeUntil(const std::function<bool()>& done, double limit = 30) {
        double from = l.d.engine().time.time;
        l.d.stepUntil(done, static_cast<int>(limit * 60));
        return l.d.engine().time.time - from;
    }
    // A tin with the batter `bowl` on the first raw tray, slid into the first free oven.
    void bake(const std::string& bowl) {
        tap("/TinStack");
        tap(bowl);
        tap("/RawTrays/R1");
    }
};

TEST(BakeryKitchenPlay, ATrayBakesForFourteenSecondsAndBurnsTenSecondsLater) {
    BakeryKitchen k;
    k.tap("/TinStack");
    EXPECT_EQ(k.parts("/RawTrays/R1"), (std::set<KitchenItemId>{7}));
    k.tap("/Batters/ChocolateBowl/Chocolate");
    k.tap("/Batters/VanillaBowl/Vanilla");  // one batter per tin
    EXPECT_EQ(k.parts("/RawTrays/R1"), (std::set<KitchenItemId>{7, 10}));
    auto* raw = k.l.d.find("/RawTrays/R1/Items")->get<eng::SpriteRenderer>();
    EXPECT_EQ(raw->picture.name, "raw_chocolate_2") << "the raw tray of the tins' top level";

    k.tap("/RawTrays/R1");
    EXPECT_TRUE(k.tray("/RawTrays/R1").isEmpty);
    EXPECT_EQ(k.parts("/Ovens/O1/Tray"), (std::set<KitchenItemId>{7, 10}));
    EXPECT_EQ(k.l.d.find("/RawTrays/R1")->child(0)->childCount(), 0u) << "a fresh empty item group stays";

    auto& oven = *k.l.d.find("/Ovens/O1")->get<_FoodMaker>();
    k.tap("/Ovens/O1/Tray");
    EXPECT_EQ(k.parts("/Ovens/O1/Tray"), (std::set<KitchenItemId>{7, 10})) << "no taking the tray out while it bakes";
    double baked = k.timeUntil([&] { return k.tray("/Ovens/O1/Tray").isCooked; });
    EXPECT_NEAR(baked, 14 - 1.0, 0.1);
    EXPECT_TRUE(oven.isCooked);
    EXPECT_EQ(k.parts("/Ovens/O1/Tray"), (std::set<KitchenItemId>{7, 9, 10})) << "the oven adds the golden crust";

    double burnt = k.timeUntil([&] { return oven.isburn; });
    EXPECT_NEAR(burnt, 10, 0.1);
    EXPECT_EQ(k.tray("/Ovens/O1/Tray").Ingredients.size(), 4u) << "the burnt cake joins the baked goods";

    // A burnt cake matches no order: it moves onto a plate, where a double tap bins it.
    k.tap("/Ovens/O1/Tray");
    EXPECT_TRUE(k.tray("/Ovens/O1/Tray").isEmpty);
    EXPECT_EQ(k.tray("/CakePlates/K1").Ingredients.size(), 4u);
    k.l.d.step(2);
    EXPECT_FALSE(oven.isCooked) << "the emptied oven starts over";
    EXPECT_TRUE(k.l.d.tap("/CakePlates/K1"));
    k.l.d.advance(0.1);
    EXPECT_TRUE(k.l.d.tap("/CakePlates/K1"));
    k.l.d.step();
    EXPECT_TRUE(k.tray("/CakePlates/K1").isBinning());
    EXPECT_LT(k.l.gm->TotalCoin(), 100);
}

TEST(BakeryKitchenPlay, EveryToppingGoesOnTheHolderItsDishIsMadeOn) {
    struct Case {
        std::vector<const char*> taps;  // in order
        const char* holder;
        std::set<KitchenItemId> parts;
    };
    for (const Case& c : {
             Case{{"/BreadOven"}, "/BreadOven/BK1", {2}},
             Case{{"/DonutBox", "/DonutToppings/GlazeBowl/Glaze", "/DonutToppings/SprinklesBowl/Sprinkles",
                   "/DonutToppings/DonutFrostingBowl/DonutFrosting"},
                  "/DonutBox/DP1",
                  {15, 16, 18}},
             Case{{"/DonutBox", "/DonutToppings/DonutFrostingBowl/DonutFrosting", "/DonutToppings/GlazeBowl/Glaze"},
                  "/DonutBox/DP1",
                  {15, 11}},
         }) {
        BakeryKitchen k;
        for (const char* at : c.taps) {
            k.tap(at);
            if (std::string(at) == "/BreadOven") k.l.d.advance(10);  // the top level bakes in 9 s
        }
        EXPECT_EQ(k.parts(c.holder), c.parts) << c.holder;
    }
    // Butter or honey on a croissant; foam, then cinnamon on a coffee; cream on a cocoa.
    BakeryKitchen k;
    k.l.d.advance(12);  // the drinks have filled their cups
    k.tap("/BreadOven");
    k.l.d.advance(10);
    k.tap("/BreadToppings/HoneyBowl/Honey");
    k.tap("/BreadToppings/ButterBowl/Butter");
    EXPECT_EQ(k.parts("/BreadOven/BK1"), (std::set<KitchenItemId>{2, 25}));
    EXPECT_EQ(k.parts("/BreadOven/BK2"), (std::set<KitchenItemId>{2, 20}));
    k.tap("/CoffeeToppings/CinnamonBowl/Cinnamon");
    EXPECT_EQ(k.parts("/CoffeeMachine/L3/C1"), (std::set<KitchenItemId>{5})) << "cinnamon needs the foam";
    k.tap("/CoffeeToppings/MilkFoamBowl/MilkFoam");
    k.tap("/CoffeeToppings/CinnamonBowl/Cinnamon");
    EXPECT_EQ(k.parts("/CoffeeMachine/L3/C1"), (std::set<KitchenItemId>{5, 6, 24}));
    k.tap("/CocoaToppings/CreamBowl/Cream");
    EXPECT_EQ(k.parts("/CocoaPot/L3/C1"), (std::set<KitchenItemId>{22, 27}));

    // Cakes: toppings on a baked cake on a plate, each on the batter it goes with.
    k.bake("/Batters/VanillaBowl/Vanilla");
    k.l.d.advance(14);
    k.tap("/Ovens/O1/Tray");
    k.tap("/CakeToppings/FrostingBowl/Frosting");    // needs chocolate
    k.tap("/CakeToppings/LemonIcingBowl/LemonIcing");  // needs lemon
    k.tap("/CakeToppings/StrawberryBowl/Strawberries");
    EXPECT_EQ(k.parts("/CakePlates/K1"), (std::set<KitchenItemId>{7, 8, 9, 14}));
    k.tap("/CakePlates/K1");
    EXPECT_EQ(k.parts("/CakePlates/K1").size(), 4u) << "a plate with the crust passes nothing on";
}

}  // namespace
