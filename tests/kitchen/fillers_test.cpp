// Drink fillers and tray ovens on a small kitchen: when a fill starts and
// ends, the drink's late record on its spot, pauses, which filler group shows,
// fill and bake times of none at all, the tutorial wait, the filler variants,
// and the ovens' bake, burn and reset.
#include <gtest/gtest.h>

#include <cmath>

#include "kitchen/auto_fill_machine.hpp"
#include "kitchen/food_maker.hpp"
#include "kitchen/holder_script.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "station_fixture.hpp"

using namespace fk;
using namespace station_tests;

namespace {

// Machine groups /L0.. under /Machine, each carrying the machine item (id 5)
// and holding a cup, a bar, a pouring effect and one filler.
struct Fillers : Station {
    // Seconds to fill a cup, one entry per level of the machine. Tests change this and the other
    // fields before build(), which turns them into the scene.
    std::vector<int> timer{4, 4, 4, 4};
    int groups = 1;
    std::string type = "_AutoFillMachine";
    json filler = {{"Ingredient", "template:FixtureCola"},
                   {"emptyImg", {"cola", "juice"}},
                   {"newscale", {0, 0, 0}},
                   {"Pos", {0, 0.2, 0}},
                   {"pref", "Cola"},
                   {"TutorialCount", 1}};
    // Copied over the filler last, so an entry here replaces the default of the same name as well
    // as adding new ones.
    json extra = json::object();  // more fields of the filler

    // Builds the groups as scene data and loads them at the end. Group k asks for upgrade k, and
    // all its paths start at its own /Machine/Lk, so several groups can stand side by side.
    void build() {
        json all = json::array();
        for (int k = 0; k < groups; ++k) {
            std::string g = "/Machine/L" + std::to_string(k);
            json f = filler;
            f["type"] = type;
            f["RequiredUpgrade"] = k;
            f["holder"] = g + "/Cup";
            f["Canvas"] = g + "/Bar";
            f["greenbar"] = g + "/Bar/Fill";
            f["colaParticle"] = g + "/Pour";
            for (auto& [key, value] : extra.items()) f[key] = value;
            json fillerComponents = json::array({f});
            // The tea filler plays its pour through an Animator, which in these tests sits on the
            // filler's own object.
            if (type == "GourmetTea") fillerComponents.push_back({{"type", "Animator"}});
            json children = {
                plate("Cup", 0),
                {{"name", "Bar"}, {"active", false}, {"children", {{{"name", "Fill"}, {"components", {{{"type", "Image"}}}}}}}},
                {{"name", "Pour"}, {"active", false}, {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}},
                {{"name", "Lamps"}, {"children", {{{"name", "Red"}}, {{"name", "Green"}, {"active", false}}, {{"name", "Glass"}, {"active", false}}}}},
                {{"name", "Filler"}, {"components", fillerComponents}}};
            json item = {{"type", "_IngredientDetail"}, {"id", 5}, {"Name", "ITEM_B_COLAMACHINE"}, {"Timer", timer}};
            all.push_back({{"name", "L" + std::to_string(k)}, {"components", json::array({item})}, {"children", children}});
        }
        add(group("Machine", all));
        add(tutorial(3));
        load();
    }
    std::string cup(int k = 0) { return "/Machine/L" + std::to_string(k) + "/Cup"; }
    _AutoFillMachine& machine(int k = 0) { return get<_AutoFillMachine>("/Machine/L" + std::to_string(k) + "/Filler"); }
    // 6 is the id of the fixture cola. This asks whether the drink is recorded on the spot, which
    // happens a little after the cup stops counting as empty.
    bool hasCola(int k = 0) { return holds(cup(k), 6); }
};

TEST(DrinkFiller, RefillsAnEmptiedCupAfterItsTimeAndRecordsTheDrinkALittleLater) {
    Fillers k;
    k.build();
    k.d.advance(5);
    ASSERT_TRUE(k.hasCola()) << "an empty cup is filled from the start";
    fk::OrderManager& cup = k.holder(k.cup());
    // Emptying the cup is enough to start the next fill; the filler notices it in the following
    // step.
    cup.EmptyList();
    k.d.step();
    EXPECT_TRUE(k.machine().machineOn);
    EXPECT_TRUE(k.shown("/Machine/L0/Bar"));
    EXPECT_TRUE(k.get<eng::ParticleSystem>("/Machine/L0/Pour").isPlaying());
    // Filling ends in two stages: after 4 s the cup stops being empty and the bar and pour
    // disappear, and about 0.1 s later the drink is listed on the spot. Code that needs the drink
    // itself has to wait for the second stage.
    EXPECT_NEAR(k.timeUntil([&] { return !cup.isEmpty; }), 4, 0.05);
    EXPECT_FALSE(k.hasCola()) << "the drink is not on the spot yet";
    EXPECT_FALSE(k.shown("/Machine/L0/Bar"));
    EXPECT_FALSE(k.shown("/Machine/L0/Pour"));
    EXPECT_FALSE(k.machine().machineOn);
    EXPECT_NEAR(k.timeUntil([&] { return k.hasCola(); }), 0.1, 0.03);
    k.d.advance(0.4);
    eng::Object& drink = cup.Ingredients[0]->object();
    EXPECT_EQ(drink.localPosition(), (eng::Vec3{0, 0.2f, 0}));
    EXPECT_NEAR(drink.localScale().x, 1, 1e-4) << "a zero scale pops up to full size";
    // Ten seconds would be enough for two more fills, so a filler that ignored the full cup would
    // have added a second drink.
    k.d.advance(10);
    EXPECT_EQ(cup.Ingredients.size(), 1u) << "a full cup is left alone";
}

TEST(DrinkFiller, APauseHoldsTheBarAndTheFillEndsAfterIt) {
    Fillers k;
    k.build();
    k.d.advance(2);
    float held = k.machine().t;
    // The progress is a share, not seconds: 2 s of a 4 s fill is 0.5.
    EXPECT_NEAR(held, 0.5, 0.02);
    UIcontroller& hub = kitchen_tests::addUiHub();
    hub.GamePause = true;
    k.d.advance(5);
    // Compared exactly, because a paused filler must not add even a tiny amount per step.
    EXPECT_EQ(k.machine().t, held);
    EXPECT_TRUE(k.holder(k.cup()).isEmpty);
    hub.GamePause = false;
    // The half that was left takes 2 s, so the time spent in the pause is neither counted nor
    // lost.
    EXPECT_NEAR(k.timeUntil([&] { return !k.holder(k.cup()).isEmpty; }), 2, 0.05);
}

TEST(DrinkFiller, OnlyTheGroupOfTheMachinesLevelStays) {
    for (int level = 0; level < 4; ++level) {
        Fillers k;
        k.groups = 4;
        // The level of the machine, item 5, has to be set before the scene loads, as it decides
        // which group stays.
        MyConstants::IngredientCount[5] = level;
        k.build();
        for (int g = 0; g < 4; ++g) EXPECT_EQ(k.shown(k.cup(g)), g == level) << "level " << level << ", group " << g;
        k.d.advance(5);
        EXPECT_TRUE(k.hasCola(level));
    }
}

TEST(DrinkFiller, NoTimeToFillMeansAFullCupAtOnce) {
    // Progress per step as time divided by the fill time would be infinite or undefined at 0 and
    // run backwards at -2. The cup has to be full after one step, with a finite progress value.
    for (int seconds : {0, -2}) {
        Fillers k;
        k.timer = {seconds};
        k.build();
        k.d.step();
        EXPECT_FALSE(k.holder(k.cup()).isEmpty) << seconds;
        EXPECT_TRUE(std::isfinite(k.machine().t)) << seconds;
        // Even an instant fill records its drink with the usual short delay.
        k.d.advance(0.2);
        EXPECT_TRUE(k.hasCola()) << seconds;
    }
}

TEST(DrinkFiller, ALevelPastItsArraysUsesTheLastEntriesAndSaysSoOnce) {
    eng::LogCapture log;
    Fillers k;
    k.timer = {3};
    MyConstants::IngredientCount[6] = 4;  // the drink: past emptyImg
    // Replaces the two default pictures with a single one, so drink level 4 has to fall back to
    // that last entry.
    k.extra["emptyImg"] = {"juice"};
    k.build();
    EXPECT_EQ(k.machine().totalfillingTime, 3);
    EXPECT_EQ(k.get<eng::SpriteRenderer>(k.cup()).picture.name, "juice");
    // The lines are counted rather than searched once, because a message repeated by each lookup
    // would also contain the text.
    int errors = 0;
    for (const auto& line : log.lines()) errors += line.find("content error") != std::string::npos;
    EXPECT_EQ(errors, 1);
}

TEST(DrinkFiller, WaitsDuringATutorialUntilItsStepThenFillsAndAdvancesIt) {
    Fillers k;
    k.build();
    _GamePlayTutorial& t = k.runTutorial("Cola");
    k.holder(k.cup()).EmptyList();  // whatever was poured before the tutorial showed
    // More than two full fills would fit into this time, so an idle machine here is really waiting
    // for its tutorial step.
    k.d.advance(10);
    EXPECT_FALSE(k.machine().machineOn);
    EXPECT_FALSE(k.machine().startmaking);
    t.UpdateCount();  // step 1: the filler's
    k.d.step();
    EXPECT_TRUE(k.machine().startmaking);
    // Covers the 4 s fill and the short delay before the drink is recorded. The filler then moves
    // the tutorial on from step 1 to step 2 by itself.
    k.d.advance(4.2);
    EXPECT_TRUE(k.hasCola());
    EXPECT_EQ(t.GetCurrentSequenceCount(), 2);
}

TEST(DrinkFiller, TheFillKeyWorksInDevelopmentBuildsOnly) {
    Fillers k;
    k.build();
    // One second into a 4 s fill the cup cannot be full on its own, so a full cup after the key
    // press comes from the key.
    k.d.advance(1);
    k.d.pressKey('c');
    k.d.step(2);
    // The expectation follows the build: the key must fill the cup where development keys are on
    // and do nothing where they are off.
    EXPECT_EQ(!k.holder(k.cup()).isEmpty, _AutoFillMachine::developmentKeys());
}

TEST(GourmetTeaFiller, PlaysThePourOfTheDrinksLevelAtItsSpeed) {
    struct Case {
        int level;
        bool speedSet;
        float speed;
    };
    // Levels 0, 2 and 3 play at 1, 1.55 and 2. Level 5 still fires its own trigger, TEA5, while
    // the speed parameter stays at 0.
    for (const Case& c : {Case{0, true, 1}, Case{2, true, 1.55f}, Case{3, true, 2}, Case{5, false, 0}}) {
        Fillers k;
        k.type = "GourmetTea";
        k.extra["clip"] = "/Machine/L0/Filler";
        // The tea goes by the level of the drink, item 6, not by that of the machine, item 5.
        MyConstants::IngredientCount[6] = c.level;
        k.build();
        k.d.step();
        auto& clip = k.get<eng::Animator>("/Machine/L0/Filler");
        EXPECT_TRUE(clip.triggerSet("TEA" + std::to_string(c.level))) << c.level;
        EXPECT_FLOAT_EQ(clip.GetFloat("colaSpeed"), c.speed) << c.level;
        EXPECT_EQ(k.get<GourmetTea>("/Machine/L0/Filler").upgradecount, c.level);
    }
}

TEST(AlmondShakeFiller, WaitsForItsDrinkToUnlockAndLightsGreenWhilePouring) {
    {
        Fillers k;
        k.type = "AlmondShake";
        MyConstants::currentWorldLEevelCount = 0;  // the fixture cola unlocks at 1
        k.build();
        // The whole group is hidden, cup and bar included, not just the filler.
        EXPECT_FALSE(k.shown("/Machine/L0"));
    }
    Fillers k;
    k.type = "AlmondShake";
    k.extra = {{"redLight", "/Machine/L0/Lamps/Red"},
               {"GreenLight", "/Machine/L0/Lamps/Green"},
               {"emptyGlass", "/Machine/L0/Lamps/Glass"}};
    k.build();
    // One second is in the middle of the pour, when green light and glass show. The 3.5 s further
    // down pass the end of the fill and the recording delay, when the lights have changed back.
    k.d.advance(1);
    EXPECT_TRUE(k.shown("/Machine/L0/Lamps/Green"));
    EXPECT_TRUE(k.shown("/Machine/L0/Lamps/Glass"));
    EXPECT_FALSE(k.shown("/Machine/L0/Lamps/Red"));
    k.d.advance(3.5);
    EXPECT_FALSE(k.shown("/Machine/L0/Lamps/Green"));
    EXPECT_FALSE(k.shown("/Machine/L0/Lamps/Glass"));
    EXPECT_TRUE(k.shown("/Machine/L0/Lamps/Red"));
    EXPECT_TRUE(k.hasCola());
}

// ---- tray ovens ----

// /Oven with its tray spot /Oven/Spot (the goods go under /Oven/Spot/Goods).
struct Oven : Station {
    // Baking puts the bun, id 3, on the spot and burning adds the cheese, id 4. No times are given
    // here, so the tests run on the oven's own 15 s and 10 s unless they set others.
    json oven = {{"type", "_FoodMaker"},
                 {"prefabObj", "template:FixtureBun"},
                 {"burnprefabObj", "template:FixtureCheese"},
                 {"Light", "/Oven/Light"},
                 {"door", "/Oven/Door"},
                 {"doorclose", {"door"}},
                 {"dooropen", {"house"}},
                 {"objPos", {0, 0.1, 0}},
                 {"_greenbar", "/Oven/Timer/Green"},
                 {"redbar", "/Oven/Timer/Red"},
                 {"Timer", "/Oven/Timer"}};
    void build() {
        json spot = plate("Spot", 0);
        // The picture of the raw goods. It is switched off once they are baked, and the baked
        // object is placed under it.
        spot["children"] = {{{"name", "Goods"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "plate"}}}}}};
        json image = {{{"type", "Image"}}};
        json bars = {{{"name", "Green"}, {"components", image}}, {{"name", "Red"}, {"components", image}}};
        json light = {{"name", "Light"},
                      {"active", false},
                      {"components", {{{"type", "SpriteRenderer"}, {"sprite", "white"}}}}};
        json doorPicture = {{"name", "Door"}, {"components", {{{"type", "SpriteRenderer"}}}}};
        json timer = {{"name", "Timer"}, {"active", false}, {"children", bars}};
        add({{"name", "Oven"},
             {"components", {{{"type", "_IngredientDetail"}, {"id", 9}}, oven}},
             {"children", {spot, light, doorPicture, timer}}});
        add(tutorial(3));
        load();
    }
    _FoodMaker& maker() { return get<_FoodMaker>("/Oven"); }
    fk::OrderManager& spot() { return holder("/Oven/Spot"); }
    bool spotTappable() { return get<eng::Collider2D>("/Oven/Spot").enabled(); }
    // Puts dough on the spot the way a player's tray would: the ingredient is recorded first and
    // then the spot is marked as not empty. Both are needed for the oven to have something to
    // bake.
    void bringTray() {
        eng::Object* on = d.find("/Oven/Spot");
        eng::Object* dough = eng::instantiate(*d.engine().scenes().templateRoot("FixturePatty"), on);
        ASSERT_TRUE(spot().AddIngredient(dough->get<fk::_IngredientDetail>()));
        spot().isEmpty = false;
    }
};

TEST(TrayOven, BakesInFifteenSecondsBurnsTenLaterAndResetsForTheNextTray) {
    Oven k;
    k.build();
    k.d.advance(1);
    EXPECT_FALSE(k.shown("/Oven/Timer"));
    k.bringTray();
    // The bake is checked halfway and then timed to its end: 7 s here and about 8 s more make the
    // 15.
    k.d.advance(7);
    EXPECT_TRUE(k.shown("/Oven/Timer"));
    EXPECT_TRUE(k.shown("/Oven/Light"));
    EXPECT_EQ(k.get<eng::SpriteRenderer>("/Oven/Door").picture.name, "door");
    EXPECT_FALSE(k.spotTappable()) << "no taking the tray out while it bakes";
    EXPECT_NEAR(k.timeUntil([&] { return k.spot().SearchIngredient(3); }), 8, 0.05);
    EXPECT_TRUE(k.maker().isCooked);
    EXPECT_TRUE(k.spotTappable());
    EXPECT_FALSE(k.get<eng::SpriteRenderer>("/Oven/Spot/Goods").enabled());
    eng::Object* baked = k.d.find("/Oven/Spot/Goods")->child(0);
    EXPECT_EQ(baked->localPosition(), (eng::Vec3{0, 0.1f, 0}));
    EXPECT_EQ(baked->get<eng::SpriteRenderer>()->maskInteraction, eng::SpriteMaskInteraction::VisibleInsideMask);
    k.d.advance(3);
    EXPECT_FALSE(k.shown("/Oven/Light"));
    EXPECT_EQ(k.get<eng::SpriteRenderer>("/Oven/Door").picture.name, "house");

    // Burning takes 10 s from the moment the goods are baked. Three have passed above, so about 7
    // remain.
    EXPECT_NEAR(k.timeUntil([&] { return k.maker().isburn; }), 7, 0.05);
    EXPECT_TRUE(k.spot().SearchIngredient(3)) << "a burnt tray holds the baked goods too";
    EXPECT_TRUE(k.spot().SearchIngredient(4));
    EXPECT_FALSE(k.shown("/Oven/Timer"));

    // Taking everything off the spot is what resets the oven. The flags and the progress must be
    // back at their start, or the next tray would count as baked at once.
    k.spot().EmptyList();
    k.d.step(2);
    EXPECT_FALSE(k.maker().isCooked);
    EXPECT_FALSE(k.maker().isburn);
    EXPECT_EQ(k.maker().t, 0);
    k.bringTray();
    EXPECT_NEAR(k.timeUntil([&] { return k.spot().SearchIngredient(3); }), 15, 0.05) << "the next tray bakes too";
}

TEST(TrayOven, NothingBurnsWhileATutorialRuns) {
    Oven k;
    k.build();
    k.bringTray();
    // Half a second past the bake, so burning has begun and its progress is a real value that the
    // tutorial must hold still.
    k.d.advance(15.5);
    ASSERT_TRUE(k.maker().isCooked);
    k.runTutorial("Ovens");
    float b = k.maker().b;
    // Twice the time burning needs, so a timer that still ran would have burnt the tray.
    k.d.advance(20);
    EXPECT_EQ(k.maker().b, b);
    EXPECT_FALSE(k.maker().isburn);
}

TEST(TrayOven, NoTimeToBakeOrBurnFinishesAtOnce) {
    for (float seconds : {0.f, -1.f}) {
        Oven k;
        k.oven["totalCookingTime"] = seconds;
        k.oven["totalBurningTime"] = seconds;
        k.build();
        k.bringTray();
        // A few steps are enough to pass through both stages, baking and burning, when neither
        // takes any time.
        k.d.step(4);
        EXPECT_TRUE(k.maker().isburn) << seconds;
        EXPECT_TRUE(std::isfinite(k.maker().t) && std::isfinite(k.maker().b)) << seconds;
    }
}

TEST(TrayOven, IsShownFromItsRequiredUpgrade) {
    for (int level : {0, 1, 2}) {
        Oven k;
        k.oven["RequiredUpgrade"] = 1;
        MyConstants::IngredientCount[9] = level;
        k.build();
        // Item 9 is the oven itself. With a required upgrade of 1 it is hidden at level 0 and
        // shown at level 1 and above.
        EXPECT_EQ(k.shown("/Oven"), level >= 1) << level;
    }
}

// /Oven holds a tray that a SeatManager may move to /Shelf, which holds another.
struct SimpleOven : Station {
    // The bin list names the places the tray may be dragged to; the test below looks at how the
    // oven changes it.
    json tray(const std::string& name) {
        json t = plate(name, 0, true,
                       json::array({{{"type", "SeatManager"}, {"bin", {"Oven", "Counter"}}}}));
        return t;
    }
    void build() {
        add({{"name", "Oven"},
             {"components",
              {{{"type", "HolderScript"}, {"isFull", true}},
               {{"type", "FoodMaker"}, {"prefabObj", "template:FixtureBun"}, {"pos", {0, 0.2, 0}}}}},
             {"children", {tray("Tray")}}});
        add({{"name", "Shelf"}, {"components", {{{"type", "HolderScript"}}}}, {"children", {tray("Tray2")}}});
        load();
    }
    FoodMaker& maker() { return get<FoodMaker>("/Oven"); }
    // Moves a tray between the oven and the counter as the player's drag does.
    void move(const std::string& from, const std::string& to) {
        // The tray is moved under its new holder and the full flags of both holders are updated,
        // since a change of parent alone would not tell them.
        eng::Object* t = d.find(from);
        t->setParent(d.find(to));
        get<HolderScript>(to).isFull = true;
        // Cuts the holder's name out of the path: in "/Oven/Tray" the second slash is at 5, so 4
        // characters from position 1 give "Oven", looked up as "/Oven".
        if (eng::Object* old = d.find("/" + std::string(from.substr(1, from.find('/', 1) - 1))))
            old->get<HolderScript>()->isFull = false;
    }
};

TEST(SimpleTrayOven, BakesTheTrayItHoldsAndStartsOverForTheNext) {
    SimpleOven k;
    k.build();
    k.d.advance(5);
    // While it bakes the tray cannot be picked up; its collider comes back once the goods are
    // done.
    EXPECT_FALSE(k.get<eng::Collider2D>("/Oven/Tray").enabled());
    k.d.advance(10.2);
    fk::OrderManager& tray = k.holder("/Oven/Tray");
    ASSERT_TRUE(tray.SearchIngredient(3));
    EXPECT_FALSE(tray.isEmpty);
    EXPECT_FALSE(k.get<eng::SpriteRenderer>("/Oven/Tray").enabled());
    // The oven's entry is blanked rather than removed, so the baked tray can no longer go back
    // into the oven and "Counter" keeps its position in the list.
    EXPECT_EQ(k.get<SeatManager>("/Oven/Tray").bin, (std::vector<std::string>{"", "Counter"}));
    EXPECT_TRUE(k.get<eng::Collider2D>("/Oven/Tray").enabled());
    k.d.advance(10.2);
    EXPECT_TRUE(k.maker().burnt());

    k.move("/Oven/Tray", "/Shelf");
    // One step with the oven empty lets it notice that the tray has gone and start over before the
    // second one arrives.
    k.d.step();
    k.move("/Shelf/Tray2", "/Oven");
    k.d.advance(1);
    EXPECT_FALSE(k.maker().cooked());
    EXPECT_FALSE(k.holder("/Oven/Tray2").SearchIngredient(3));
    // Together with the second above this makes 15.5 s, just past a full bake counted from the
    // second tray's arrival.
    k.d.advance(14.5);
    EXPECT_TRUE(k.holder("/Oven/Tray2").SearchIngredient(3)) << "the second tray bakes too";
}

}  // namespace
