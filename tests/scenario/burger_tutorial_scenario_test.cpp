// The Burger Diner's first level on a fresh device, played through taps: the
// bun basket asks for the first lesson, the level waits (clock and patience)
// while the player follows its steps at the real stations, and when its last
// step has gone by itself the lesson is remembered and the regular schedule
// opens.
#include <gtest/gtest.h>

#include "kitchen/cooking_station.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/level_clock.hpp"

using namespace kitchen_tests;

namespace {

constexpr int FirstLesson = 0;

struct FirstLevel {
    WorldLevel l{"City1", 1};
    fk::_GamePlayTutorial* tut = nullptr;
    fk::CLock* clock = nullptr;

    FirstLevel() {
        l.load("City1GamePlay");
        tut = l.d.find("/Tutorial")->get<fk::_GamePlayTutorial>();
        clock = l.d.find("/LevelClock")->get<fk::CLock>();
    }
    int step() const { return tut->GetCurrentSequenceCount(); }
    // The lesson's step on screen, or -1.
    int shown() const {
        const auto& steps = tut->Tutorials[FirstLesson].tutorialSequence;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    // Waits until the lesson reaches `n`, then checks it is on screen.
    void reaches(int n, double seconds = 20) {
        EXPECT_TRUE(l.d.stepUntil([&] { return shown() == n; }, static_cast<int>(seconds * 60))) << "step " << n;
        EXPECT_EQ(step(), n);
    }
};

fk::_CookingScript* slotItem(WorldLevel& l, const std::string& holder) {
    eng::Object* h = l.d.find(holder);
    for (size_t i = 0; h && i < h->childCount(); ++i)
        if (auto* item = h->child(i)->get<fk::_CookingScript>(); item && !h->child(i)->destroyPending()) return item;
    return nullptr;
}

}  // namespace

TEST(BurgerTutorialScenario, TheFirstLessonHoldsTheLevelAndIsFollowedThroughTheStations) {
    FirstLevel f;
    WorldLevel& l = f.l;
    EXPECT_TRUE(f.tut->_IsTutorialPhaseActive) << "the bun basket asked when it started";

    // Play opens with one customer and no schedule; the lesson shows 7 s after the ask.
    l.d.advance(4.1);
    EXPECT_FALSE(l.gm->isInvoking("AddCustomer"));
    fk::_CustomerOrderController& customer = l.nextSeated(10);
    f.reaches(0, 5);
    EXPECT_EQ(f.tut->currentPref, "BurgerCola");

    ASSERT_TRUE(l.d.tap("/BunBasket"));
    f.reaches(1, 1);
    ASSERT_TRUE(l.d.tap(PattyBox));
    f.reaches(2, 1);
    fk::_CookingScript* patty = slotItem(l, grillSlot(1));
    ASSERT_NE(patty, nullptr);
    float patience = l.fill(customer);
    f.reaches(3);  // cooked
    // The patty cooked while the clock and the customer's patience stood still.
    EXPECT_FLOAT_EQ(f.clock->t, 0.f);
    EXPECT_FLOAT_EQ(l.fill(customer), patience);
    ASSERT_TRUE(l.d.tap(patty->object().path()));
    f.reaches(4, 1);
    l.d.advance(0.25);  // the stack on the bun hops as the patty lands
    ASSERT_TRUE(l.d.tap("/Plates/P1"));
    f.reaches(5, 1);
    EXPECT_EQ(customer.remainingOrders, 1) << "the burger was served";
    f.reaches(6);  // the cola machine has filled a cup
    l.d.advance(0.3f);  // the cola is on the cup's list once its pop is over
    ASSERT_FALSE(l.holder("/ColaMachine/L0/C1").Ingredients.empty());
    l.holder("/ColaMachine/L0/C1").OnMouseDown();  // the cup's tap
    f.reaches(7, 1);
    EXPECT_FLOAT_EQ(f.clock->t, 0.f);

    // The coin brings the next customer; the last step goes by itself 3 s later.
    int left = l.gm->customerLeft;
    f.reaches(8, 6);  // the coin collects itself 2 s after it lies on the seat
    l.d.step(3);
    EXPECT_EQ(l.gm->customerLeft, left - 1);
    EXPECT_TRUE(f.tut->_IsTutorialPhaseActive);
    l.d.advance(3.1);
    EXPECT_EQ(f.shown(), -1);
    EXPECT_FALSE(f.tut->_IsTutorialPhaseActive);
    EXPECT_EQ(l.d.engine().prefs().getInt("BurgerCola"), 1);
    EXPECT_TRUE(l.gm->isInvoking("AddCustomer")) << "the regular schedule is open";
    l.d.advance(1);
    EXPECT_GT(f.clock->t, 0.f) << "the clock runs again";
}
