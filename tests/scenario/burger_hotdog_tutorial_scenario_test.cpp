// The Burger Diner's hot-dog lesson at level 6, played through taps: the
// hot-dog bun basket asks for it, the player follows its steps at the real
// stations (buns, sausage box, the grilled sausage, olives, the tray, the
// coin), and when its last step has gone by itself the lesson is remembered
// and the regular schedule opens.
#include <gtest/gtest.h>

#include "kitchen/cooking_station.hpp"
#include "kitchen/game_play_tutorial.hpp"

using namespace kitchen_tests;

namespace {

constexpr int HotDogLesson = 3;
constexpr const char* Tray = "/HotDogBasket/T1";

struct HotDogLevel {
    CookingLevel c{6, {}, false, false, 0, "SausageOlive"};
    fk::_GamePlayTutorial& tut = c.tutorial();

    int shown() const {
        const auto& steps = tut.Tutorials[HotDogLesson].tutorialSequence;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    void reaches(int n, double seconds = 20) {
        EXPECT_TRUE(c.d().stepUntil([&] { return shown() == n; }, static_cast<int>(seconds * 60))) << "step " << n;
        EXPECT_EQ(tut.GetCurrentSequenceCount(), n);
    }
};

}  // namespace

TEST(BurgerHotDogTutorialScenario, TheHotDogLessonIsFollowedThroughTheStations) {
    HotDogLevel h;
    WorldLevel& l = h.c.l;
    EXPECT_TRUE(h.tut._IsTutorialPhaseActive) << "the hot-dog bun basket asked when it started";
    l.d.advance(0.2);
    EXPECT_FALSE(l.gm->isInvoking("AddCustomer")) << "the lesson's customer comes alone";
    fk::_CustomerOrderController& customer = l.nextSeated(10);
    h.reaches(0, 8);
    EXPECT_EQ(h.tut.currentPref, "SausageOlive");

    ASSERT_TRUE(l.d.tap("/HotDogBasket"));
    h.reaches(1, 1);
    EXPECT_TRUE(l.holder(Tray).SearchIngredient(13)) << "a hot-dog bun on the first tray";
    ASSERT_TRUE(l.d.tap(SausageBox));
    h.reaches(2, 1);
    fk::_CookingScript* sausage = h.c.itemIn(sausageSlot(1));
    ASSERT_NE(sausage, nullptr);
    h.reaches(3);  // grilled
    EXPECT_TRUE(sausage->isCooked);
    ASSERT_TRUE(l.d.tap(h.c.pathOf(*sausage)));
    h.reaches(4, 1);
    EXPECT_TRUE(l.holder(Tray).SearchIngredient(12)) << "the sausage went into the bun";
    ASSERT_TRUE(l.d.tap("/Toppings/OlivesBowl/Olives"));
    h.reaches(5, 1);
    EXPECT_TRUE(l.holder(Tray).SearchIngredient(14)) << "olives on the hot dog";
    l.d.advance(0.25);  // the olives hop into place; the tray takes taps again after
    ASSERT_TRUE(l.d.tap(Tray));
    h.reaches(6, 1);
    EXPECT_TRUE(l.holder(Tray).serving);
    EXPECT_EQ(customer.remainingOrders, 0) << "the olive hot dog was all the lesson's customer wanted";

    // The coin brings the next customer; the last step goes by itself 3 s later.
    h.reaches(7, 6);
    EXPECT_TRUE(h.tut._IsTutorialPhaseActive);
    l.d.advance(3.1);
    EXPECT_EQ(h.shown(), -1);
    EXPECT_FALSE(h.tut._IsTutorialPhaseActive);
    EXPECT_EQ(l.d.engine().prefs().getInt("SausageOlive"), 1);
    EXPECT_TRUE(l.gm->isInvoking("AddCustomer")) << "the regular schedule is open";
}
