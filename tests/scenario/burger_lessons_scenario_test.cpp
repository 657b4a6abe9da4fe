// The Burger Diner's lessons as a new player meets them: each of the 40 levels
// started on a fresh device (no lesson seen, no upgrades, the level the newest)
// shows the lesson of its station at that level and no other; the dessert and
// burnt-part lessons come with their moments, the level-up lesson never.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "kitchen/cooking_script.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/world_level.hpp"

using namespace kitchen_tests;

namespace {

// The lessons bound to a level (the key each level shows).
const std::map<int, std::string> LevelLessons = {
    {1, "BurgerCola"}, {2, "B_Cheese"},  {4, "B_Fries"},  {6, "SausageOlive"}, {8, "B_Lettuce"},
    {12, "B_Tomato"},  {15, "HotDog"},   {17, "B_Bacon"}, {22, "B_Ketchup"},   {25, "B_Onion"},
    {28, "B_Pickles"}, {31, "B_Ice"}};

// The keys that show during the first seconds of a level, once its stations have asked.
std::set<std::string> lessonsShownAtTheStart(int level) {
    WorldLevel l("City1", level);
    l.load("City1GamePlay");
    auto& tutorial = *l.d.find("/Tutorial")->get<fk::_GamePlayTutorial>();
    std::set<std::string> shown;
    const double until = l.d.engine().time.time + 8;
    while (l.d.engine().time.time < until) {
        l.d.step();
        if (tutorial.currentPref != fk::_GamePlayTutorial::kNoPref) shown.insert(tutorial.currentPref);
    }
    // A fast level may seat a dessert customer within these seconds: that lesson has its own case.
    shown.erase("CTutorial");
    return shown;
}

TEST(BurgerLessonsScenario, EachLevelShowsItsOwnLessonToANewPlayer) {
    for (int level = 1; level <= 40; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        std::set<std::string> expected;
        if (auto it = LevelLessons.find(level); it != LevelLessons.end()) expected.insert(it->second);
        EXPECT_EQ(lessonsShownAtTheStart(level), expected);
    }
}

}  // namespace

namespace {

TEST(BurgerLessonsScenario, TheFirstBurntPartShowsTheBurnLessonAtOnceAndItsBinFinishesIt) {
    WorldLevel l("City1", 3);
    l.load("City1GamePlay");
    auto& tutorial = *l.d.find("/Tutorial")->get<fk::_GamePlayTutorial>();
    l.d.advance(4.0);  // play is open; level 3 has no lesson of its own
    ASSERT_FALSE(tutorial._IsTutorialPhaseActive);
    ASSERT_TRUE(l.d.tap("/PattyBox"));
    eng::Object* slot = l.d.find("/PattyBox/GrillSlots/G1");
    fk::_CookingScript* patty = nullptr;
    for (size_t i = 0; i < slot->childCount() && !patty; ++i) patty = slot->child(i)->get<fk::_CookingScript>();
    ASSERT_NE(patty, nullptr);
    // 8 s to cook, 15 s more to burn.
    ASSERT_TRUE(l.d.stepUntil([&] { return patty->isburn; }, 60 * 30));
    l.d.step(2);
    EXPECT_EQ(tutorial.currentPref, "BurnTutorial") << "shown at once";
    EXPECT_TRUE(tutorial._IsTutorialPhaseActive);
    EXPECT_EQ(tutorial.GetCurrentSequenceCount(), 0);
    l.d.tap(patty->object().path());
    l.d.tap(patty->object().path());
    ASSERT_TRUE(l.d.stepUntil([&] { return tutorial.GetCurrentSequenceCount() == 1; }, 60 * 2)) << "the bin advanced it";
    l.d.advance(3.2);
    EXPECT_FALSE(tutorial._IsTutorialPhaseActive);
    EXPECT_EQ(l.d.engine().prefs().getInt("BurnTutorial"), 1);
}

}  // namespace
