// The Stadium Snacks serving holders beyond serving: the cheese pot hands a
// cheese to the first active, filled receiver that lacks one (and serves when
// none takes it, or when it has no compulsory item), the scarf stand puts a
// scarf back after each emptying, which a double tap cannot bin, a tap plays
// the holder's clip, and merchandise sold is counted in the Sports record and
// saved.
#include <gtest/gtest.h>

#include "kitchen/holder_script.hpp"
#include "kitchen/worlds/sports_order_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/object.hpp"
#include "state/world_data_managers.hpp"
#include "station_fixture.hpp"
#include "world_level.hpp"

using namespace fk;
using namespace station_tests;

namespace {

// The manager arrives by value and is given its type and game manager here, so a test passes just
// the fields it is about. The Animation has a clip but does not play on awake, so a clip seen
// running later was started by something the test did.
json holderObject(const std::string& name, float x, json manager, bool active = true) {
    manager["type"] = "SportsOrderManager";
    manager["_gameManager"] = "/LevelController";
    return {{"name", name},
            {"active", active},
            {"position", {x, 0, 0}},
            {"components",
             {{{"type", "SpriteRenderer"}, {"sprite", "plate"}},
              {{"type", "BoxCollider2D"}, {"size", {1, 1}}},
              manager,
              {{"type", "Animation"}, {"clips", {"ShirtFold"}}, {"playOnAwake", false}}}},
            {"children", json::array()}};
}

struct Holders : Station {
    // Everything is added to the scene JSON before load() builds the objects, so a test that needs
    // another pot passes its fields in here. The order of the bins is the order the pot tries
    // them, and Chips2 starts inactive so that it has to be skipped.
    void build(json pot = {{"CompulsryItem", "template:SportsItem15"}}) {
        pot["bins"] = {"/Chips1", "/Chips2", "/Chips3"};
        add(holderObject("Pot", -4, pot));
        add(holderObject("Chips1", 0, json::object()));
        add(holderObject("Chips2", 2, json::object(), false));
        add(holderObject("Chips3", 4, json::object()));
        add(holderObject("Stand", 6,
                         {{"isOtherItems", true}, {"otheritem", "template:SportsItem22"}, {"pos", {0, 0.2, 0}}, {"isMerchandise", true}}));
        add({{"name", "Record"}, {"components", {{{"type", "SportsGameplayDataManager"}}}}});
        // Two steps, so a single advance moves the lesson to step 1 without finishing it.
        add(tutorial(2));
        load();
    }
    SportsOrderManager& om(const std::string& path) { return get<SportsOrderManager>(path); }
    // An item put on the holder as a station puts it.
    eng::Object* put(const std::string& path, const char* item) {
        // The item is created as a child of the holder and then entered through AddIngredient. A
        // refusal is reported, but the test runs on.
        eng::Object* made = eng::instantiate(*d.engine().scenes().templateRoot(item), d.find(path));
        EXPECT_TRUE(om(path).AddIngredient(made->get<_IngredientDetail>()));
        return made;
    }
};

// These ids match the numbers in the template names: SportsItem13 gives id 13, which is what
// holds() looks for.
constexpr int Chips = 13, Cheese = 15, Scarf = 22;

TEST(SportsHolder, TheCheeseGoesOntoTheFirstActiveFilledHolderThatLacksItThenTheTapServes) {
    Holders k;
    k.build();
    k.put("/Pot", "SportsItem15");
    k.put("/Chips3", "SportsItem13");  // Chips1 empty, Chips2 inactive
    k.tap<SportsOrderManager>("/Pot");
    EXPECT_TRUE(k.holds("/Chips3", Cheese));
    EXPECT_TRUE(k.holds("/Chips3", Chips));
    EXPECT_FALSE(k.holds("/Chips1", Cheese)) << "an empty holder takes no cheese";
    EXPECT_TRUE(k.om("/Pot").isEmpty) << "the pot is emptied by handing on";
    EXPECT_TRUE(k.om("/Pot").Ingredients.empty());
    // The handed-on cheese is the holder's newest child, so it is found at the last index.
    eng::Object* cheese = k.d.find("/Chips3")->child(k.d.find("/Chips3")->childCount() - 1);
    EXPECT_NEAR(cheese->localScale().x, 0.5, 1e-6) << "at half size";

    // Every filled receiver holds a cheese now: the tap is a serve attempt.
    k.d.advance(1);
    k.put("/Pot", "SportsItem15");
    k.tap<SportsOrderManager>("/Pot");
    // Two is the chips plus the cheese from the first tap; a second cheese would make it three.
    EXPECT_EQ(k.om("/Chips3").Ingredients.size(), 2u) << "no second cheese";
    EXPECT_TRUE(k.holds("/Pot", Cheese)) << "served nobody, kept";
}

TEST(SportsHolder, AHolderWithoutACompulsoryItemPassesNothing) {
    Holders k;
    // An empty object replaces the default pot, so CompulsryItem is not set. Chips1 is active,
    // filled and without cheese, so the missing item is the one thing that stops the hand-over.
    k.build(json::object());
    k.put("/Pot", "SportsItem15");
    k.put("/Chips1", "SportsItem13");
    k.tap<SportsOrderManager>("/Pot");
    EXPECT_EQ(k.om("/Chips1").Ingredients.size(), 1u);
    EXPECT_TRUE(k.holds("/Pot", Cheese));
}

TEST(SportsHolder, HandingOnTheCheeseAdvancesTheLesson) {
    Holders k;
    k.build();
    k.put("/Pot", "SportsItem15");
    k.put("/Chips1", "SportsItem13");
    // The lesson has to be on screen before the tap, and runTutorial waits 7.5 s for that.
    auto& t = k.runTutorial("Lesson");
    k.tap<SportsOrderManager>("/Pot");
    EXPECT_TRUE(k.holds("/Chips1", Cheese));
    EXPECT_EQ(t.GetCurrentSequenceCount(), 1);
}

TEST(SportsHolder, TheStandPutsAScarfBackAfterEachEmptyingWhichADoubleTapCannotBin) {
    Holders k;
    k.build();
    auto& stand = k.om("/Stand");
    k.put("/Stand", "SportsItem22");
    stand.EmptyList();  // as the base does 0.4 s after a serve
    // The new scarf is looked for one frame after the emptying, not inside the EmptyList call.
    k.d.step();
    ASSERT_EQ(stand.Ingredients.size(), 1u);
    EXPECT_TRUE(k.holds("/Stand", Scarf));
    // isEmpty is true while Ingredients holds one scarf, so the flag and the list must not be
    // taken for each other on the stand.
    EXPECT_TRUE(stand.isEmpty) << "the scarf put back leaves the stand marked empty";
    eng::Object& scarf = stand.Ingredients[0]->object();
    EXPECT_EQ(scarf.parent(), k.d.find("/Stand"));
    EXPECT_NEAR(scarf.localPosition().y, 0.2, 1e-6);
    EXPECT_NEAR(scarf.localScale().x, 0.5, 1e-6);
    k.tap<SportsOrderManager>("/Stand");
    k.tap<SportsOrderManager>("/Stand");
    k.d.advance(1);
    EXPECT_FALSE(stand.isBinning());
    EXPECT_TRUE(k.holds("/Stand", Scarf));
}

TEST(SportsHolder, ASeatedHolderFreesItsSeatWhenEmptied) {
    Holders k;
    k.build();
    // The reference is kept because the path "/Chips1" stops matching once the holder sits under
    // the seat.
    SportsOrderManager& chips = k.om("/Chips1");
    k.put("/Chips1", "SportsItem13");
    eng::Object* seat = eng::createObject("Seat");
    seat->add<HolderScript>()->isFull = true;
    chips.object().setParent(seat);
    // Leaving the parent is a setting of the holder, switched on here by hand before the emptying.
    chips.detachParentOnEmpty = true;
    chips.EmptyList();
    EXPECT_FALSE(seat->get<HolderScript>()->isFull);
    EXPECT_EQ(chips.object().parent(), nullptr) << "no longer under the seat";
    EXPECT_TRUE(chips.isEmpty);
}

TEST(SportsHolder, MerchandiseSoldIsCountedAndSaved) {
    Holders k;
    k.build();
    SportsGameplayDataManager& record = *SportsGameplayDataManager::_sportsGameManager;
    // Counts are compared with this starting value, so the test does not depend on what the record
    // already holds.
    const int before = record.count1;
    k.om("/Chips1").OnServingExtraWork();
    EXPECT_EQ(record.count1, before) << "chips are no merchandise";
    k.om("/Stand").OnServingExtraWork();
    k.om("/Stand").OnServingExtraWork();
    EXPECT_EQ(record.count1, before + 2);
    // Clearing the field in memory means that LoadDetails can only get the number back from
    // storage. With a start of 0 the field goes 2, 0, 2, and as the test never asks for a save,
    // the sales must have saved it.
    record.count1 = 0;
    record.LoadDetails();
    EXPECT_EQ(record.count1, before + 2) << "saved";
}

TEST(SportsHolder, ATapPlaysTheHoldersClip) {
    Holders k;
    // This object replaces the default pot, so the compulsory item is repeated beside the
    // animation fields.
    k.build({{"CompulsryItem", "template:SportsItem15"}, {"hasAnimation", true}, {"clip", "ShirtFold"}});
    eng::Animation* a = k.d.find("/Pot")->get<eng::Animation>();
    ASSERT_FALSE(a->isPlaying());
    k.tap<SportsOrderManager>("/Pot");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->currentClip(), "ShirtFold");
    EXPECT_FALSE(k.d.find("/Chips1")->get<eng::Animation>()->isPlaying()) << "only where it is asked for";
    // Chips1 carries the same Animation component but does not set hasAnimation, so its tap leaves
    // the clip still.
    k.tap<SportsOrderManager>("/Chips1");
    EXPECT_FALSE(k.d.find("/Chips1")->get<eng::Animation>()->isPlaying());
}

// In the stadium itself a shirt sold counts as merchandise; a soda does not.
TEST(SportsHolder, ShirtsSoldFromTheStadiumsHangersAreCounted) {
    kitchen_tests::WorldLevel l("City2", 3);
    l.load("City2GamePlay");
    l.d.step(2);
    SportsGameplayDataManager* record = SportsGameplayDataManager::_sportsGameManager.get();
    ASSERT_NE(record, nullptr);
    const int before = record->count1;
    // The soda sits between the two shirts: three calls, two counted.
    for (const char* path : {"/ShirtHangers/H1", "/SodaFountain/L0/D1", "/ShirtHangers/H2"}) l.holder(path).OnServingExtraWork();
    EXPECT_EQ(record->count1, before + 2);
}

}  // namespace
