// The Sweet Bakery's tray-oven-plate chain: a raw tray shows the raw-tray
// picture of its tins' level, a tap that serves nobody passes its batter into
// the first free oven, the oven bakes it and tells its tray, and a tap on the
// oven's tray passes the goods onto a plate. The giving holder keeps a fresh
// item group for the next batch.
#include <gtest/gtest.h>

#include "kitchen/food_maker.hpp"
#include "kitchen/worlds/bakery_order_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "station_fixture.hpp"
#include "world_level.hpp"

using namespace fk;
using namespace station_tests;

namespace {

// Scene text of one holder: `fields` holds its own settings and becomes the BakeryOrderManager
// component. Items has to stay the first child, because the tests reach the item group as child 0.
json bakeryHolder(const std::string& name, float x, json fields) {
    fields["type"] = "BakeryOrderManager";
    fields["_gameManager"] = "/LevelController";
    json items = {{"name", "Items"}, {"components", {{{"type", "SpriteRenderer"}, {"sortingLayer", "Food"}}}}};
    return {{"name", name},
            {"position", {x, 0, 0}},
            {"components",
             {{{"type", "SpriteRenderer"}, {"sprite", "plate"}}, {{"type", "BoxCollider2D"}, {"size", {1, 1}}}, fields}},
            {"children", {items}}};
}

// An oven at the scene's root with its tray, Spot, and a hidden timer. The bars are wired by
// absolute paths built from `name`, so two ovens in one scene need different names.
json oven(const std::string& name, float x, const json& extra = json::object()) {
    // The height of 0.1 differs from the raw tray's 0.2, so a test can tell from a moved group's
    // position which holder passed it on.
    json spot = bakeryHolder("Spot", 0, {{"isOven", true}, {"bins", {"/Plate"}}, {"pos", {0, 0.1, 0}}});
    json image = {{{"type", "Image"}}};
    json bars = {{{"name", "Green"}, {"components", image}}, {{"name", "Red"}, {"components", image}}};
    json timer = {{"name", "Timer"}, {"active", false}, {"children", bars}};
    json maker = {{"type", "_FoodMaker"},
                  {"burnprefabObj", "template:FixtureCheese"},
                  {"totalCookingTime", 14},
                  {"totalBurningTime", 10},
                  {"_greenbar", "/" + name + "/Timer/Green"},
                  {"redbar", "/" + name + "/Timer/Red"},
                  {"Timer", "/" + name + "/Timer"}};
    // Merged last, so a key in `extra` replaces the default above: a totalCookingTime of 0 there
    // wins over the 14.
    maker.update(extra);
    return {{"name", name},
            {"position", {x, 2, 0}},
            {"components", {{{"type", "_IngredientDetail"}, {"id", 9}}, maker}},
            {"children", {spot, timer}}};
}

// A small bakery: one raw tray, two ovens and one plate. Change `tray` and `firstOven` before
// build(), which turns them into the scene and loads it; later changes to them have no effect.
struct Bakery : Station {
    // The order of the bins matters: with both ovens free, the goods go to Oven1. The picture
    // lists are indexed by the tins' level, the count of item 7. At level 1 a tray with item 10
    // takes entry 1 of uncookedC, "house"; at level 0 it takes entry 0, "door". The V and C lists
    // hold the same names in opposite order, so reading the wrong list fails the test.
    json tray = {{"bins", {"/Oven1/Spot", "/Oven2/Spot"}},
                 {"pos", {0, 0.2, 0}},
                 {"uncookedV", {"house", "door"}},
                 {"uncookedC", {"door", "house"}},
                 {"uncookedL", {"white", "white"}}};
    json firstOven = json::object();  // more settings of the first oven
    void build() {
        add(bakeryHolder("Tray", 0, tray));
        add(oven("Oven1", 0, firstOven));
        add(oven("Oven2", 2));
        add(bakeryHolder("Plate", 4, json::object()));
        add(tutorial(2));
        load();
    }
    BakeryOrderManager& om(const std::string& path) { return get<BakeryOrderManager>(path); }
    // Adds an item straight to a holder, without a tap on its station. The item starts as a child
    // of the holder itself, and AddIngredient moves it into the item group. A refused item fails
    // the test but does not stop it.
    eng::Object* put(const std::string& path, const char* item) {
        eng::Object* made = eng::instantiate(*d.engine().scenes().templateRoot(item), d.find(path));
        EXPECT_TRUE(om(path).AddIngredient(made->get<_IngredientDetail>()));
        return made;
    }
    // Looks the group up afresh on each call. After goods are passed on, this is the new empty
    // group, while a pointer taken earlier follows the goods to their new holder.
    eng::Object& items(const std::string& path) { return *d.find(path)->child(0); }
    // The wait is game time: an oven filled by this tap has already baked for half a second on
    // return. Tests that need a double tap, or no frames in between, call tap directly.
    void tapOn(const std::string& path) {
        tap<BakeryOrderManager>(path);
        d.advance(0.5);  // past the double-tap window
    }
};

bool masked(eng::Object& o) {
    return o.get<eng::SpriteRenderer>()->maskInteraction == eng::SpriteMaskInteraction::VisibleInsideMask;
}

TEST(BakeryTray, BatterGoesIntoAFreeOvenBakesAndGoesOntoAPlate) {
    Bakery k;
    // Level 1 rather than 0, so that the picture check proves the level is used as the index.
    MyConstants::IngredientCount[7] = 1;
    k.build();
    eng::Object* tins = k.put("/Tray", "BakeryItem7");
    eng::Object* batter = k.put("/Tray", "BakeryItem10");
    EXPECT_FALSE(k.om("/Tray").isEmpty);
    EXPECT_FALSE(batter->get<eng::SpriteRenderer>()->enabled()) << "the batter shows as the raw tray";
    EXPECT_EQ(k.items("/Tray").get<eng::SpriteRenderer>()->picture.name, "house") << "the tins' level 1 picture";
    EXPECT_EQ(batter->parent(), &k.items("/Tray"));

    // Taken before the tap, to show below that the same object travels from tray to oven to plate.
    eng::Object* group = &k.items("/Tray");
    k.tapOn("/Tray");
    EXPECT_TRUE(k.om("/Tray").isEmpty);
    EXPECT_TRUE(k.om("/Tray").Ingredients.empty());
    EXPECT_FALSE(k.om("/Oven1/Spot").isEmpty);
    EXPECT_EQ(k.om("/Oven1/Spot").Ingredients.size(), 2u);
    EXPECT_EQ(&k.items("/Oven1/Spot"), group) << "the group moved in as the oven tray's first child";
    EXPECT_EQ(group->localPosition(), (eng::Vec3{0, 0.2f, 0})) << "at the giving tray's pos";
    EXPECT_TRUE(masked(*batter) && masked(*tins)) << "seen only through the oven's window";
    EXPECT_NE(&k.items("/Tray"), group);
    EXPECT_EQ(k.items("/Tray").childCount(), 0u) << "the tray keeps a fresh empty group";
    EXPECT_TRUE(k.om("/Oven2/Spot").isEmpty);

    auto& maker = k.get<_FoodMaker>("/Oven1");
    // Of the 14 s, tapOn has already used 0.5 s, which leaves 13.5 s.
    EXPECT_NEAR(k.timeUntil([&] { return k.om("/Oven1/Spot").isCooked; }), 14 - 0.5, 0.1) << "the oven tells its tray";
    EXPECT_TRUE(maker.isCooked);
    EXPECT_TRUE(batter->get<eng::SpriteRenderer>()->enabled()) << "baked, the batter shows as itself";

    k.tapOn("/Oven1/Spot");
    EXPECT_TRUE(k.om("/Oven1/Spot").isEmpty);
    EXPECT_EQ(k.om("/Plate").Ingredients.size(), 2u);
    EXPECT_EQ(&k.items("/Plate"), group);
    EXPECT_EQ(group->localPosition(), (eng::Vec3{0, 0.1f, 0})) << "at the oven tray's pos";
    EXPECT_FALSE(masked(*batter) || masked(*tins)) << "out of the oven, whole again";
    EXPECT_EQ(k.items("/Oven1/Spot").childCount(), 0u);
    // The oven finds its tray empty in its own frame update, not at the moment of the tap, so it
    // needs frames before it resets.
    k.d.step(2);
    EXPECT_FALSE(maker.isCooked) << "the emptied oven starts over";

    // The fresh groups take the next batch the same way.
    MyConstants::IngredientCount[7] = 0;
    // With the tins back at level 0, the same batter now has to show entry 0 of uncookedC, "door".
    k.put("/Tray", "BakeryItem7");
    eng::Object* vanilla = eng::instantiate(*k.d.engine().scenes().templateRoot("BakeryItem10"), k.d.find("/Tray"));
    ASSERT_TRUE(k.om("/Tray").AddIngredient(vanilla->get<_IngredientDetail>()));
    EXPECT_EQ(vanilla->parent(), &k.items("/Tray"));
    EXPECT_EQ(k.items("/Tray").get<eng::SpriteRenderer>()->picture.name, "door");
    k.tapOn("/Tray");
    EXPECT_EQ(k.om("/Oven1/Spot").Ingredients.size(), 2u) << "the first oven is free again";
    EXPECT_EQ(vanilla->parent(), &k.items("/Oven1/Spot"));
}

// Each case builds its own scene and gives one reason for a tap to pass nothing on. The tray must
// keep its items and must not be left marked as serving, or it would look busy with goods that
// never left.
TEST(BakeryTray, StaysPutWithOneItemWithItsOvenItemOrWithNoFreeOven) {
    struct Case {
        const char* why;
        std::vector<const char*> items;
        bool ovenObj, ovensBusy;
    };
    for (Case c : {Case{"one item", {"BakeryItem10"}, false, false},
                   Case{"the oven item", {"BakeryItem7", "BakeryItem10"}, true, false},
                   Case{"every oven full or hidden", {"BakeryItem7", "BakeryItem10"}, false, true}}) {
        Bakery k;
        // Names the tins as the oven item. Two items would otherwise be enough to slide the tray
        // in, as the first test shows, so this setting alone holds it back.
        if (c.ovenObj) k.tray["OvenObj"] = "template:BakeryItem7";
        k.build();
        for (const char* item : c.items) k.put("/Tray", item);
        if (c.ovensBusy) {
            // One item is enough to make Oven1 taken, and the hidden Oven2 does not count as free.
            k.put("/Oven1/Spot", "BakeryItem10");
            k.d.find("/Oven2")->setActive(false);
        }
        k.tapOn("/Tray");
        EXPECT_EQ(k.om("/Tray").Ingredients.size(), c.items.size()) << c.why;
        EXPECT_FALSE(k.om("/Tray").isEmpty) << c.why;
        EXPECT_FALSE(k.om("/Tray").serving) << c.why;
    }
}

// With no plate free, a quick double tap bins the oven's tray; its goods show
// outside the oven on their way.
TEST(BakeryTray, AnOvenTrayBinnedByADoubleTapShowsItsItemsOutsideTheOven) {
    Bakery k;
    k.build();
    eng::Object* tins = k.put("/Tray", "BakeryItem7");
    k.put("/Tray", "BakeryItem10");
    k.tapOn("/Tray");
    ASSERT_TRUE(masked(*tins));
    // With the 0.5 s from tapOn, the tray has been in for 15.5 s: past the 14 s of baking and well
    // before burning ends at 24 s.
    k.d.advance(15);
    // The plate is the oven tray's one bin, so hiding it leaves the goods nowhere to go and the
    // first tap keeps them in place.
    k.d.find("/Plate")->setActive(false);
    k.tap<BakeryOrderManager>("/Oven1/Spot");
    EXPECT_FALSE(k.om("/Oven1/Spot").isEmpty) << "no plate free: the goods stay in the oven";
    // Short enough for the second tap to count as a double tap; the 0.5 s of tapOn would be too
    // long.
    k.d.advance(0.1);
    k.tap<BakeryOrderManager>("/Oven1/Spot");
    k.d.step(2);
    EXPECT_TRUE(k.om("/Oven1/Spot").isBinning());
    EXPECT_FALSE(masked(*tins));
}

// The oven's tray served and a raw tray slid in before the oven's next frame:
// the new batter bakes its full time and is not burnt by the last one's clock.
TEST(BakeryTray, ATraySlidInTheFrameTheLastOneLeftBakesFromTheStart) {
    Bakery k;
    k.build();
    auto& maker = k.get<_FoodMaker>("/Oven1");
    k.put("/Oven1/Spot", "BakeryItem7");
    k.put("/Oven1/Spot", "BakeryItem8");
    k.d.advance(14.5);
    ASSERT_TRUE(maker.isCooked);
    // About 5.5 s of the 10 s of burning are now gone, so a clock carried over to the next tray
    // would show.
    k.d.advance(5);
    ASSERT_GT(maker.b, 0.4f);
    k.put("/Tray", "BakeryItem7");
    k.put("/Tray", "BakeryItem10");
    k.om("/Oven1/Spot").EmptyList();  // served: home and empty
    // A plain tap, because the wait in tapOn would let the oven see its empty tray and reset, and
    // the case under test would be lost.
    k.tap<BakeryOrderManager>("/Tray");
    ASSERT_EQ(k.om("/Oven1/Spot").Ingredients.size(), 2u) << "the new tray is in before the oven looks again";
    k.d.step();
    EXPECT_FALSE(maker.isCooked);
    EXPECT_LT(maker.t, 0.01f) << "baking from the start";
    // A full 14 s from here. Time left over from the last tray would make this shorter.
    EXPECT_NEAR(k.timeUntil([&] { return maker.isCooked; }), 14, 0.1);
    EXPECT_FALSE(maker.isburn);
    EXPECT_EQ(k.om("/Oven1/Spot").Ingredients.size(), 2u) << "no burnt goods from the last tray's clock";
}

// No time to bake or to burn: each finishes on the next frame, and the oven's
// level past its door pictures shows the last of them.
TEST(BakeryTray, AnOvenWithoutTimesBakesAndBurnsOnTheNextFramesAtItsLastDoorPicture) {
    eng::LogCapture log;
    Bakery k;
    // Item 9 is the oven's own id. Level 4 lies past both door lists, which have two entries and
    // one, so each has to fall back to its last picture.
    MyConstants::IngredientCount[9] = 4;
    k.firstOven = {{"totalCookingTime", 0},
                   {"totalBurningTime", 0},
                   {"dooropen", {"door", "house"}},
                   {"doorclose", {"white"}}};
    k.build();
    // The door is made by hand after loading and has to be set before the first step, so that the
    // oven has it from its first frame with goods.
    eng::Object* door = eng::createObject("Door", k.d.find("/Oven1"));
    door->add<eng::SpriteRenderer>();
    k.get<_FoodMaker>("/Oven1").door = door;
    k.put("/Oven1/Spot", "BakeryItem7");
    k.put("/Oven1/Spot", "BakeryItem8");
    auto& maker = k.get<_FoodMaker>("/Oven1");
    k.d.step();
    EXPECT_FALSE(maker.isCooked);
    EXPECT_EQ(maker.t, 1.f) << "no time to bake: the bake is over at once";
    k.d.step();
    EXPECT_TRUE(maker.isCooked) << "baked on the next frame";
    EXPECT_TRUE(k.om("/Oven1/Spot").isCooked);
    k.d.step();
    EXPECT_TRUE(maker.isburn) << "burnt on the frame after";
    EXPECT_EQ(maker.b, 1.f);
    // The two items put in, plus the one made from burnprefabObj.
    EXPECT_EQ(k.om("/Oven1/Spot").Ingredients.size(), 3u) << "the burnt goods join the tin and the batter";
    k.d.advance(2);  // the lamp's next look at the oven
    EXPECT_EQ(door->get<eng::SpriteRenderer>()->picture.name, "house") << "the last open door";
    int errors = 0;
    for (const auto& line : log.lines()) errors += line.find("/Oven1: content error") != std::string::npos;
    EXPECT_EQ(errors, 2) << "once for doorclose, once for dooropen";
}

TEST(BakeryTray, ATinsLevelPastItsPicturesUsesTheLastAndSaysSoOnce) {
    eng::LogCapture log;
    Bakery k;
    // Level 5 is past the two pictures of uncookedC, so the last one, "house", is used.
    MyConstants::IngredientCount[7] = 5;
    k.tray["uncookedL"] = json::array();
    k.build();
    k.put("/Tray", "BakeryItem10");
    // The second batter asks for the same missing picture again; the count of two errors below
    // holds only if that is not reported twice.
    k.put("/Tray", "BakeryItem10");
    EXPECT_EQ(k.items("/Tray").get<eng::SpriteRenderer>()->picture.name, "house");
    // The lemon batter uses uncookedL, which is empty and has no last picture to fall back on. The
    // batter is still hidden, as on any raw tray.
    eng::Object* lemon = k.put("/Tray", "BakeryItem13");
    EXPECT_FALSE(lemon->get<eng::SpriteRenderer>()->enabled());
    int errors = 0;
    for (const auto& line : log.lines()) errors += line.find("content error") != std::string::npos;
    EXPECT_EQ(errors, 2) << "once for uncookedC, once for the empty uncookedL";
}

// Fly lifts the tray: the sorting order of an item's child goes up by 300, here from 5 to 305,
// while the item's own stays as it was. The tray shrinks to 0.8 of its size within half a second.
TEST(BakeryTray, ALiftedOvenTrayRaisesItsItemsChildrenAndEmptiesHomeAtItsOldSize) {
    Bakery k;
    k.build();
    eng::Object* tins = k.put("/Oven1/Spot", "BakeryItem7");
    eng::Object* child = eng::createObject("Cake", tins);
    child->add<eng::SpriteRenderer>()->sortingOrder = 5;
    int own = tins->get<eng::SpriteRenderer>()->sortingOrder;
    k.om("/Oven1/Spot").Fly();
    EXPECT_EQ(child->get<eng::SpriteRenderer>()->sortingOrder, 305);
    EXPECT_EQ(tins->get<eng::SpriteRenderer>()->sortingOrder, own);
    k.d.advance(0.5);
    EXPECT_NEAR(k.d.find("/Oven1/Spot")->localScale().x, 0.8, 1e-3);
    // No frame runs between this call and the checks, so size, flag and list have to be reset at
    // once.
    k.om("/Oven1/Spot").EmptyList();
    EXPECT_EQ(k.d.find("/Oven1/Spot")->localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_TRUE(k.om("/Oven1/Spot").isEmpty);
    EXPECT_TRUE(k.om("/Oven1/Spot").Ingredients.empty());
}

}  // namespace

namespace {

// Every serving holder of the Bakery's own scene carries the item group its
// items are collected in.
TEST(BakeryTray, TheBakerySceneHoldersCollectTheirItemsInTheirGroup) {
    // Starts before the scene loads, so a complaint about a missing group is caught whether it
    // comes at loading or when an item is put.
    eng::LogCapture log;
    kitchen_tests::WorldLevel l("City4", 1);
    l.load("City4GamePlay");
    for (const char* path : {"/CakePlates/K1", "/CakePlates/K4", "/CoffeeMachine/L0/C1", "/CoffeeMachine/L3/C3", "/RawTrays/R1", "/Ovens/O3/Tray", "/BreadOven/BK4", "/DonutBox/DP1", "/CocoaPot/L3/C3"}) {
        l.put(path, "BakeryItem2");
        fk::OrderManager& holder = l.holder(path);
        ASSERT_EQ(holder.Ingredients.size(), 1u) << path;
        // The item must hang under the group and not under the holder itself, since passing goods
        // on moves the group as a whole.
        EXPECT_EQ(holder.Ingredients[0]->object().parent(), holder.object().child(0)) << path;
    }
    EXPECT_FALSE(log.contains("without an item group"));
}

}  // namespace
