// Batch machines on a small kitchen: a batch fills every empty holder in use
// after the machine item's time and leaves full ones alone, pauses stretch it,
// taps while working do nothing, the machine's lesson fills one holder (and only
// while that lesson runs), arrays too short for the level or the count are
// clamped, a batch of no time comes on the next frame, and each variant's looks,
// sounds and automatic start.
#include <gtest/gtest.h>

#include <cmath>

#include "kitchen/progress_counts.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "station_fixture.hpp"
#include "state/my_constants.hpp"

using namespace fk;
using namespace station_tests;

namespace {

// A machine /Machine of item 9 (the fryer) making fries on holders
// /Machine/H0.. , with a timer bar, bubbles, lamps, a door and three looks.
struct Machines : Station {
    // Picks which script the machine runs and so which extra parts build() wires to it. Like the
    // fields below, it has to be set before build(), which copies them into the scene's json.
    std::string type = "_TapMachineScript";
    // Seconds per batch, one entry per upgrade level of item 9. A level past the end takes the
    // last entry: with {4, 6}, level 3 gives 6.
    std::vector<int> timer{10, 10};
    // Holders in use at each level, clamped to the holders that exist: 7 dishes on 3 holders give
    // 3 slots.
    std::vector<int> dishes{3, 3};
    int holders = 3;
    // Level from which the machine is shown; the hidden-machine test raises it to 6.
    int unlockAt = 1;
    json extra = json::object();

    // Assembles the machine, its parts and its item as json, then loads them with a three-step
    // tutorial. Lamps, door and looks are made for every type, but only the variant that uses them
    // gets their paths. An item level other than the default is put in IngredientCount before this
    // call.
    void build() {
        json children = json::array();
        json paths = json::array();
        for (int k = 0; k < holders; ++k) {
            children.push_back(plate("H" + std::to_string(k), static_cast<float>(k), type != "OvenMachine" && type != "EmpanadaMachine"));
            paths.push_back("/Machine/H" + std::to_string(k));
        }
        // Starts hidden, so a test that finds the bar shown knows the tap brought it up.
        children.push_back({{"name", "Bar"}, {"active", false},
                            {"children", {{{"name", "Fill"}, {"components", {{{"type", "Image"}}}}}}}});
        // Does not play by itself, so bubbles seen playing come from a batch.
        children.push_back({{"name", "Bubbles"}, {"active", false},
                            {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}});
        for (const char* lamp : {"Red", "Green", "Yellow"})
            children.push_back({{"name", lamp}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "circle"}}}}});
        children.push_back({{"name", "Door"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "plate"}}}}});
        children.push_back({{"name", "Body"},
                            {"components", {{{"type", "Animator"}, {"controller", "shake_mixer"}}}},
                            {"children", {{{"name", "Look0"}}, {{"name", "Look1"}}, {{"name", "Look2"}}}}});
        // The tests lean on several of these values: the part made is item 10, which hasFries()
        // looks for; it lands 0.15 above its holder; the lesson key is "B_Fries". The pictures go
        // by level: working and resting are "fries" and "plate" at level 0, "cola" and "juice" at
        // level 1.
        json machine = {{"type", type},
                        {"holders", paths},
                        {"prefabIngredient", "template:BurgerItem10"},
                        {"pos", {0, 0.15, 0}},
                        {"timer", "/Machine/Bar"},
                        {"greenbar", "/Machine/Bar/Fill"},
                        {"cookingParticles", "/Machine/Bubbles"},
                        {"CookingSp", {"fries", "cola"}},
                        {"stillsp", {"plate", "juice"}},
                        {"Pref", "B_Fries"},
                        {"TutorialID", 0},
                        {"tutorialCount", 0},
                        {"_gameManager", "/LevelController"}};
        if (type == "OvenMachine") {
            machine["redLight"] = "/Machine/Red";
            machine["GreenLight"] = "/Machine/Green";
            machine["YellowLight"] = "/Machine/Yellow";
            machine["door"] = "/Machine/Door";
        }
        if (type == "ShakeMixer") {
            machine["anim"] = "/Machine/Body";
            machine["machines"] = {"/Machine/Body/Look0", "/Machine/Body/Look1", "/Machine/Body/Look2"};
        }
        for (auto& [key, value] : extra.items()) machine[key] = value;
        // The id is also the index into MyConstants::IngredientCount, where a test sets this
        // machine's level.
        json item = {{"type", "_IngredientDetail"}, {"id", 9},          {"Name", "ITEM_B_FRYER"},
                     {"Timer", timer},              {"Dishes", dishes}, {"UnlockAt", unlockAt}};
        json components = {{{"type", "SpriteRenderer"}, {"sprite", "plate"}},
                           {{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                           item,
                           machine};
        // The grinder animates on the machine object itself, while the mixer's animator sits on
        // its Body child.
        if (type == "GrinderJuicer") components.push_back({{"type", "Animator"}, {"controller", "shake_mixer"}});
        add({{"name", "Machine"}, {"position", {0, -3, 0}}, {"components", components}, {"children", children}});
        add(tutorial(3));
        load();
    }
    // Serves the variants too: they are found through this base type, as the grinder test does.
    _TapMachineScript& machine() { return get<_TapMachineScript>("/Machine"); }
    std::string h(int k) { return "/Machine/H" + std::to_string(k); }
    int items(int k) { return static_cast<int>(holder(h(k)).Ingredients.size()); }
    bool hasFries(int k) { return holds(h(k), 10); }
    // Calls onTap() directly, then runs one frame, so the checks that follow see the machine after
    // that frame.
    void tapMachine() {
        machine().onTap();
        d.step();
    }
    // Something already on holder k, as a station leaves it.
    void preFill(int k) {
        // Needs the loaded scene, so call it after build(). The item is a cola, not fries, which
        // lets a test tell it from what a batch puts down. A failed ASSERT here leaves only this
        // helper, and the calling test goes on.
        eng::Object* on = d.find(h(k));
        eng::Object* cola = eng::instantiate(*d.engine().scenes().templateRoot("BurgerItem6"), on);
        ASSERT_TRUE(holder(h(k)).AddIngredient(cola->get<_IngredientDetail>()));
        holder(h(k)).isEmpty = false;
    }
};

TEST(BatchMachine, FillsEveryEmptyHolderInUseAfterItsUnpausedTimeAndLeavesFullOnesAlone) {
    Machines m;
    m.build();
    // The middle holder is the full one, so the batch has to skip it and still reach holder 2.
    m.preFill(1);
    EXPECT_EQ(m.machine().slots, 3);
    EXPECT_EQ(m.machine().totalCookingTime, 10);
    m.tapMachine();
    // machineOn means ready for a tap: it is false while a batch runs and true again once it ends.
    EXPECT_FALSE(m.machine().machineOn);
    EXPECT_TRUE(m.shown("/Machine/Bar"));
    EXPECT_EQ(Station::tapSounds(), 0);
    EXPECT_EQ(kitchen_tests::Kitchen::played("sizzle"), 1) << "the cooking sound";
    m.d.advance(4);
    auto& hub = kitchen_tests::addUiHub();
    hub.GamePause = true;
    m.d.advance(5);
    hub.GamePause = false;
    // 4 of the 10 seconds ran before the pause, so 6 are left; had the 5 paused seconds counted,
    // only 1 would be.
    double left = m.timeUntil([&] { return m.hasFries(0); });
    EXPECT_NEAR(left, 6, 0.05) << "the pause does not count";
    EXPECT_TRUE(m.hasFries(2));
    EXPECT_EQ(m.items(1), 1);
    EXPECT_FALSE(m.hasFries(1));
    EXPECT_FALSE(m.shown("/Machine/Bar"));
    EXPECT_TRUE(m.machine().machineOn);
    eng::Object* fries = &m.holder(m.h(0)).Ingredients[0]->object();
    EXPECT_EQ(fries->parent(), m.d.find(m.h(0)));
    EXPECT_NEAR(fries->localPosition().y, 0.15, 1e-4);
    EXPECT_FALSE(m.holder(m.h(0)).isEmpty);

    // A batch with nothing empty places nothing and leaves the machine ready.
    m.tapMachine();
    // The 10 second batch plus a small margin, as in the other tests that advance 10.2.
    m.d.advance(10.2);
    EXPECT_EQ(m.items(0), 1);
    EXPECT_EQ(m.items(2), 1);
    EXPECT_TRUE(m.machine().machineOn);
}

TEST(BatchMachine, IgnoresTapsWhileWorkingPausedOrAfterTheLevelEnded) {
    Machines m;
    m.timer = {2};
    m.dishes = {1};
    m.build();
    m.tapMachine();
    m.d.advance(1);
    m.tapMachine();  // while working
    // 2.2 seconds after the first tap. A batch restarted by the second tap would need until second
    // 3, so fries here show that the tap changed nothing.
    m.d.advance(1.2);
    EXPECT_TRUE(m.hasFries(0));
    EXPECT_EQ(kitchen_tests::Kitchen::played("sizzle"), 1);
    EXPECT_FALSE(m.hasFries(1)) << "one holder in use";

    // Gives the one holder in use room again, so that a full holder cannot be why the next taps
    // are refused.
    m.holder(m.h(0)).EmptyList();
    auto& hub = kitchen_tests::addUiHub();
    hub.GamePause = true;
    m.tapMachine();
    EXPECT_TRUE(m.machine().machineOn);
    hub.GamePause = false;
    m.gm->EndGame = true;
    m.tapMachine();
    EXPECT_TRUE(m.machine().machineOn);
    m.gm->EndGame = false;
    m.tapMachine();  // the next batch once the first has ended
    EXPECT_FALSE(m.machine().machineOn);
}

TEST(BatchMachine, DuringItsLessonOneTapIsAStepAndTheBatchFillsOneHolderAsTheNext) {
    Machines m;
    m.build();
    // The same key as the machine's Pref, which makes this the machine's own lesson.
    _GamePlayTutorial& t = m.runTutorial("B_Fries");
    m.tapMachine();
    EXPECT_EQ(t.GetCurrentSequenceCount(), 1) << "the first accepted tap";
    m.d.advance(10.2);
    EXPECT_TRUE(m.hasFries(0));
    EXPECT_FALSE(m.hasFries(1));
    EXPECT_FALSE(m.hasFries(2));
    EXPECT_EQ(t.GetCurrentSequenceCount(), 2) << "the end of the batch";
    m.tapMachine();  // the lesson is at another step now
    // The tap is refused although holders 1 and 2 are still empty.
    EXPECT_TRUE(m.machine().machineOn);
}

TEST(BatchMachine, AnotherLessonKeepsTheMachineIdle) {
    Machines m;
    m.build();
    // A key other than the machine's Pref; the tap is refused with all three holders empty.
    m.runTutorial("B_Cheese");
    m.tapMachine();
    EXPECT_TRUE(m.machine().machineOn);
    EXPECT_FALSE(m.machine().check);
}

// Once the lesson has ended its key may still be the tutorial's current one;
// the batch then fills every empty holder again.
TEST(BatchMachine, AfterItsLessonEndedABatchFillsEveryEmptyHolder) {
    Machines m;
    m.build();
    auto& t = m.get<_GamePlayTutorial>("/Tutorial");
    // Sets the key by hand with the phase off. With the same key and the lesson running, only
    // holder 0 would be filled.
    t.currentPref = "B_Fries";
    t._IsTutorialPhaseActive = false;
    m.tapMachine();
    m.d.advance(10.2);
    EXPECT_TRUE(m.hasFries(0));
    EXPECT_TRUE(m.hasFries(1));
    EXPECT_TRUE(m.hasFries(2));
}

TEST(BatchMachine, ClampsLevelsAndCountsToItsArraysAndMakesABatchOfNoTimeOnTheNextFrame) {
    struct Case {
        const char* what;
        std::vector<int> timer, dishes;
        int level;
        int expectTime, expectSlots;
    };
    // The expected values come last. Level 3 is past both two-entry arrays, so their last entries,
    // 6 seconds and 2 dishes, apply; 7 dishes shrink to the 3 holders; -2 becomes 0.
    for (const Case& c : {Case{"level past Timer and Dishes", {4, 6}, {1, 2}, 3, 6, 2},
                          Case{"more dishes than holders", {4}, {7}, 0, 4, 3},
                          Case{"no time", {0}, {3}, 0, 0, 3},
                          Case{"a negative count", {0}, {-2}, 0, 0, 0}}) {
        // Opened before build(), so that errors logged while the scene loads are caught as well.
        eng::LogCapture log;
        Machines m;
        m.timer = c.timer;
        m.dishes = c.dishes;
        MyConstants::IngredientCount[9] = c.level;
        m.build();
        EXPECT_EQ(m.machine().totalCookingTime, c.expectTime) << c.what;
        EXPECT_EQ(m.machine().slots, c.expectSlots) << c.what;
        if (c.expectTime == 0) {
            m.tapMachine();
            m.d.step(2);
            EXPECT_TRUE(m.machine().machineOn) << c.what;
            // With no slots the batch still ends and leaves the machine ready, but places nothing.
            EXPECT_EQ(m.hasFries(0), c.expectSlots > 0) << c.what;
            // Progress as a plain share of a batch time of 0 would be a division by zero, giving
            // NaN or infinity.
            EXPECT_TRUE(std::isfinite(m.machine().batchProgress())) << c.what;
        }
        // A batch time of 0 is valid content, so that case needs no error; the other three cases
        // each have a value that must be clamped and reported.
        if (std::string(c.what) != "no time") {
            EXPECT_TRUE(log.contains("content error")) << c.what;
        }
    }
}

TEST(BatchMachine, StaysHiddenBeforeItsUnlockLevel) {
    Machines m;
    m.unlockAt = 6;
    m.build();
    EXPECT_FALSE(m.shown("/Machine"));
}

TEST(BatchMachineVariants, TheOvenLampsAndDoorFollowTheBatchAndTheYellowLampPulsesOnlyWhileItBakes) {
    Machines m;
    m.type = "OvenMachine";
    m.dishes = {2, 2};
    m.build();
    EXPECT_TRUE(m.shown(m.h(0)));
    EXPECT_TRUE(m.shown(m.h(1)));
    EXPECT_FALSE(m.shown(m.h(2))) << "the oven shows only the holders in use";
    auto door = [&] { return m.get<eng::SpriteRenderer>("/Machine/Door").picture.name; };
    auto yellowAlpha = [&] { return m.get<eng::SpriteRenderer>("/Machine/Yellow").color.a; };
    // The second round shows that lamps, door and pulse start afresh and keep nothing from the
    // first batch.
    for (int batch = 0; batch < 2; ++batch) {
        // Changes nothing in the first round; in the second it takes away the old fries, so those
        // found later are new.
        m.holder(m.h(0)).EmptyList();
        m.tapMachine();
        EXPECT_EQ(door(), "fries") << batch;
        EXPECT_FALSE(m.shown("/Machine/Red")) << batch;
        EXPECT_TRUE(m.shown("/Machine/Green")) << batch;
        EXPECT_TRUE(m.shown("/Machine/Yellow")) << batch;
        // The lamp is sampled at 0.8 seconds, when it is dark, and at 1.8, when it is bright. With
        // the 8.4 below that makes 10.2, just past the end of the batch.
        m.d.advance(0.8);
        EXPECT_LT(yellowAlpha(), 0.1f) << "faded out: batch " << batch;
        m.d.advance(1.0);
        EXPECT_GT(yellowAlpha(), 0.9f) << "faded in again: batch " << batch;
        m.d.advance(8.4);
        EXPECT_TRUE(m.hasFries(0)) << batch;
        EXPECT_EQ(door(), "plate") << batch;
        EXPECT_TRUE(m.shown("/Machine/Red")) << batch;
        EXPECT_FALSE(m.shown("/Machine/Green")) << batch;
        EXPECT_FALSE(m.shown("/Machine/Yellow")) << batch;
    }
}

TEST(BatchMachineVariants, TheFryerBubblesAndShowsItsWorkingPictureByLevel) {
    Machines m;
    m.type = "EmpanadaMachine";
    // Level 1 selects the second entry of each picture list, "cola" while working and "juice" at
    // rest, shown on the machine's own sprite.
    MyConstants::IngredientCount[9] = 1;
    m.build();
    auto picture = [&] { return m.get<eng::SpriteRenderer>("/Machine").picture.name; };
    m.tapMachine();
    EXPECT_EQ(picture(), "cola");
    EXPECT_TRUE(m.get<eng::ParticleSystem>("/Machine/Bubbles").isPlaying());
    m.d.advance(10.2);
    EXPECT_EQ(picture(), "juice");
    EXPECT_FALSE(m.get<eng::ParticleSystem>("/Machine/Bubbles").isPlaying());
    EXPECT_EQ(kitchen_tests::Kitchen::played("sizzle"), 1);
}

TEST(BatchMachineVariants, TheMixerShowsItsLevelsLookAnimatesAndGrinds) {
    Machines m;
    m.type = "ShakeMixer";
    // Level 2 selects the third look. It is past the two-entry timer and dishes, whose last
    // entries still give 10 seconds and 3 holders.
    MyConstants::IngredientCount[9] = 2;
    m.build();
    auto& mixer = m.get<ShakeMixer>("/Machine");
    EXPECT_EQ(mixer.update, 2);
    EXPECT_FALSE(m.shown("/Machine/Body/Look0"));
    EXPECT_TRUE(m.shown("/Machine/Body/Look2"));
    m.tapMachine();
    auto& animator = m.get<eng::Animator>("/Machine/Body");
    EXPECT_EQ(animator.GetInteger("ID"), 2);
    EXPECT_EQ(kitchen_tests::Kitchen::played("spin"), 1) << "the grinder, not the cooking sound";
    EXPECT_EQ(kitchen_tests::Kitchen::played("sizzle"), 0);
    m.d.advance(10.2);
    for (int k = 0; k < 3; ++k) {
        auto* fries = m.holder(m.h(k)).Ingredients[0]->object().get<eng::SpriteRenderer>();
        // Holders 0, 1 and 2 get orders 6, 7 and 8, so no two portions share one.
        EXPECT_EQ(fries->sortingOrder, 6 + k);
    }
}

TEST(BatchMachineVariants, TheGrinderStartsByItselfWhenAHolderIsEmptyAndRestsWhileAllAreFull) {
    Machines m;
    m.type = "GrinderJuicer";
    m.timer = {3};
    m.build();
    // There is no tap in this test: frames alone have to start the batch.
    m.d.step(2);
    EXPECT_FALSE(m.machine().machineOn) << "empty holders start it";
    EXPECT_TRUE(m.get<eng::Animator>("/Machine").enabled());
    m.d.advance(3.2);
    EXPECT_TRUE(m.hasFries(0) && m.hasFries(1) && m.hasFries(2));
    // A new batch would take 3 seconds, so one begun after the first would still be running now
    // and machineOn would be false.
    m.d.advance(1);
    EXPECT_TRUE(m.machine().machineOn) << "every holder full: it rests";
    EXPECT_FALSE(m.get<eng::Animator>("/Machine").enabled());
    // One empty holder among full ones is enough to start it again.
    m.holder(m.h(1)).EmptyList();
    m.d.step(2);
    EXPECT_FALSE(m.machine().machineOn);
    EXPECT_EQ(kitchen_tests::Kitchen::played("sizzle"), 0) << "no sound of its own";
}

}  // namespace
