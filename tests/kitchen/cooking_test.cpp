// The raw dispensers and cooking slots of the Burger Diner, in its real
// gameplay scene: slots in use by station level, cooking and burning times,
// the burn-proof machine, placement on plates and in the warmer, and the bin.
#include <gtest/gtest.h>

#include "kitchen/cooking_station.hpp"
#include "kitchen/kitchen_play.hpp"
#include "kitchen/level_clock.hpp"
#include "kitchen/reserve_food.hpp"
#include "platform/core/log.hpp"

using namespace kitchen_tests;

namespace {

// It reads each slot's own active flag, so a hidden parent would not lower the count.
int shownSlots(CookingLevel& c, int slots) {
    int shown = 0;
    for (int i = 1; i <= slots; ++i) shown += c.d().find(grillSlot(i))->activeSelf() ? 1 : 0;
    return shown;
}

// A cooked patty in G1 (and the plate P1 still without a bun).
fk::_CookingScript& cookedPatty(CookingLevel& c, double seconds = 8.1) {
    // 8.1 s covers the 8 s cooking time of grill levels 0 and 1 with a small margin. G1 must be
    // empty beforehand, because the box fills the first free slot. The patty comes back with about
    // 0.1 s of its burning wait already gone, and the reference holds until the patty is placed or
    // binned.
    EXPECT_TRUE(c.d().tap(PattyBox));
    c.d().advance(seconds);
    return c.cookedIn(grillSlot(1));
}

}  // namespace

// ---- the raw dispenser ----

struct SlotsInUseCase {
    // Upgrade level of the grill; it may lie past the end of the table.
    int grillLevel;
    int inUse;
};

class RawDispenserSlots : public ::testing::TestWithParam<SlotsInUseCase> {};

// Slots open from the first upwards, so a cover is still closed exactly when its number exceeds
// the slots in use: with 3 in use, Cover4 alone remains. The steel covers belong to the non-stick
// grill and stay as they are here.
TEST_P(RawDispenserSlots, TheGrillLevelSetsTheSlotsInUseAndTheirCoversOpen) {
    CookingLevel c(3, {.grill = GetParam().grillLevel});
    EXPECT_EQ(c.box(PattyBox).n, GetParam().inUse);
    EXPECT_TRUE(c.d().find("/PattyBox/GrillSlots")->activeSelf());
    EXPECT_EQ(shownSlots(c, 4), GetParam().inUse);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(c.d().find("/Grill/Lock/Cover" + std::to_string(i))->activeSelf(), i > GetParam().inUse) << i;
        EXPECT_TRUE(c.d().find("/Grill/GrillImage/Steel" + std::to_string(i))->activeSelf()) << i;
    }
}

// Grill Dishes [2, 3, 3, 4]; a level past the table reads its last entry.
INSTANTIATE_TEST_SUITE_P(ByGrillLevel, RawDispenserSlots,
                         ::testing::Values(SlotsInUseCase{0, 2}, SlotsInUseCase{1, 3}, SlotsInUseCase{2, 3},
                                           SlotsInUseCase{3, 4}, SlotsInUseCase{7, 4}));

// The mirror image of the ordinary grill: level 1 gives three slots, so Steel1 to Steel3 open and
// Steel4 stays. The grey covers keep their own flags on and are out of sight because their parent
// is hidden.
TEST(RawDispenser, WithTheNonStickGrillItOpensTheSteelCoversAndLeavesTheGreyOnes) {
    CookingLevel c(3, {.grill = 1}, true);
    EXPECT_TRUE(c.d().active("/Grill/GrillImage"));
    EXPECT_FALSE(c.d().active("/Grill/Lock"));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(c.d().find("/Grill/GrillImage/Steel" + std::to_string(i))->activeSelf(), i > 3) << i;
        EXPECT_TRUE(c.d().find("/Grill/Lock/Cover" + std::to_string(i))->activeSelf()) << i;
    }
}

struct UnlockCase {
    // The level number the scene is loaded with; the box appears from 6 on.
    int openedLevels;
    bool sausageBoxShown;
};

class RawDispenserUnlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(RawDispenserUnlock, TheSausageBoxStaysHiddenBelowItsUnlockLevel) {
    CookingLevel c(GetParam().openedLevels);
    EXPECT_EQ(c.d().find(SausageBox)->activeSelf(), GetParam().sausageBoxShown);
    EXPECT_TRUE(c.d().active(PattyBox));
    // The slots are checked only where the box is shown. At sausage grill level 0 two of them are
    // in use.
    if (GetParam().sausageBoxShown) {
        EXPECT_TRUE(c.d().active(sausageSlot(1)));
        EXPECT_TRUE(c.d().active(sausageSlot(2)));
        EXPECT_FALSE(c.d().find(sausageSlot(3))->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(ByOpenedLevels, RawDispenserUnlock,
                         ::testing::Values(UnlockCase{5, false}, UnlockCase{6, true}, UnlockCase{20, true}));

TEST(RawDispenser, FillsTheFirstFreeSlotAndWorksAgainOnceAFullStationFreesOne) {
    CookingLevel c(3);  // two slots in use
    ASSERT_TRUE(c.d().tap(PattyBox));
    ASSERT_TRUE(c.d().tap(PattyBox));
    EXPECT_TRUE(c.itemIn(grillSlot(1)));
    EXPECT_TRUE(c.itemIn(grillSlot(2)));
    EXPECT_TRUE(c.full(grillSlot(1)) && c.full(grillSlot(2)));

    ASSERT_TRUE(c.d().tap(PattyBox));  // every slot full: nothing happens
    EXPECT_FALSE(c.itemIn(grillSlot(3)));
    // A refused tap must leave this flag down.
    EXPECT_FALSE(c.box(PattyBox).tap);

    c.d().advance(8.1);
    // The cooked patty needs a plate with a bun, BurgerItem3, or the tap would leave it in its
    // slot and free nothing.
    c.l.put("/Plates/P1", "BurgerItem3");
    ASSERT_TRUE(c.d().tap(c.pathOf(c.cookedIn(grillSlot(1)))));
    c.d().step();
    EXPECT_FALSE(c.itemIn(grillSlot(1)));
    EXPECT_FALSE(c.full(grillSlot(1)));

    // G2 still holds its patty, so the box has to come back to G1. That the item there is uncooked
    // proves it is a new one.
    ASSERT_TRUE(c.d().tap(PattyBox));
    fk::_CookingScript* again = c.itemIn(grillSlot(1));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isCooked);
}

// The tutorial's state is set by hand instead of being asked for, so no step runs. Level 20 is
// past the sausage box's unlock level, which lets both boxes be tried against the same foreign
// tutorial.
TEST(RawDispenser, ATutorialOfAnotherStationHoldsItUnlessItMayAlwaysBeTapped) {
    CookingLevel c(20);
    fk::_GamePlayTutorial& tutorial = *c.d().find("/Tutorial")->get<fk::_GamePlayTutorial>();
    tutorial._IsTutorialPhaseActive = true;
    tutorial.currentPref = "B_Bacon";

    ASSERT_TRUE(c.d().tap(PattyBox));
    EXPECT_FALSE(c.itemIn(grillSlot(1)));
    ASSERT_TRUE(c.d().tap(SausageBox));  // canTAp
    EXPECT_TRUE(c.itemIn(sausageSlot(1)));
}

// ---- cooking ----

struct CookingTimeCase {
    int grillLevel;
    int pattyLevel;
    // Cooking time expected from the grill level alone; the patty level changes only the pictures.
    double seconds;
};

class CookingTime : public ::testing::TestWithParam<CookingTimeCase> {};

TEST_P(CookingTime, APattyCooksForTheGrillTimeAndShowsItsLevelsPictures) {
    const CookingTimeCase& k = GetParam();
    CookingLevel c(3, {.grill = k.grillLevel, .patty = k.pattyLevel});
    ASSERT_TRUE(c.d().tap(PattyBox));
    fk::_CookingScript* patty = c.itemIn(grillSlot(1));
    ASSERT_TRUE(patty);
    EXPECT_EQ(c.sprite(*patty), "patty_raw_" + std::to_string(k.pattyLevel));
    EXPECT_FLOAT_EQ(patty->totalCookingTime, static_cast<float>(k.seconds));

    c.d().advance(k.seconds - 0.2);
    EXPECT_FALSE(patty->isCooked);
    EXPECT_FALSE(patty->object().get<eng::Collider2D>()->enabled());  // a cooking part cannot be tapped
    c.d().advance(0.3);
    EXPECT_TRUE(patty->isCooked);
    EXPECT_TRUE(patty->object().get<eng::Collider2D>()->enabled());
    EXPECT_EQ(c.sprite(*patty), "patty_cooked_" + std::to_string(k.pattyLevel));
    EXPECT_FALSE(patty->isburn);
}

// Grill Timer [8, 8, 6, 4].
INSTANTIATE_TEST_SUITE_P(ByLevels, CookingTime,
                         ::testing::Values(CookingTimeCase{0, 0, 8}, CookingTimeCase{2, 1, 6},
                                           CookingTimeCase{3, 3, 4}));

TEST(CookingTime, PicturesShortOfThePartsLevelShowTheLastOneAndAreReportedOnce) {
    CookingLevel c(3, {.grill = 3, .patty = 3});
    // The template is edited before the first tap because slot items are copied from it; items
    // already in a slot would keep their own pictures.
    auto& slot = *c.d().engine().scenes().templateRoot("PattySlot")->get<fk::_CookingScript>();
    slot.Uncooked.resize(2);  // levels 0 and 1 only
    eng::LogCapture log;
    ASSERT_TRUE(c.d().tap(PattyBox));
    ASSERT_TRUE(c.d().tap(PattyBox));
    // Patty level 3 asks for index 3, but two pictures remain, so the last one, index 1, is shown.
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(c.sprite(*c.itemIn(grillSlot(i))), "patty_raw_1") << i;
    int reports = 0;
    for (const std::string& line : log.lines()) reports += line.find("outside Uncooked") != std::string::npos ? 1 : 0;
    // Both patties hit the same gap, yet it is reported once instead of once per item.
    EXPECT_EQ(reports, 1);
}

class NoCookingTime : public ::testing::TestWithParam<int> {};

TEST_P(NoCookingTime, ASlotWithoutCookingTimeIsDoneAtOnceEvenWithTheClockStopped) {
    CookingLevel c(3);
    // All four entries get the same value, so it does not matter which grill level the slot reads.
    c.d().find(grillSlot(1))->get<fk::_IngredientDetail>()->Timer = {GetParam(), GetParam(), GetParam(), GetParam()};
    c.d().engine().time.timeScale = 0;  // no game time passes: a division would never get there
    ASSERT_TRUE(c.d().tap(PattyBox));
    c.d().step(3);
    fk::_CookingScript* patty = c.itemIn(grillSlot(1));
    ASSERT_TRUE(patty);
    EXPECT_TRUE(patty->isCooked);
    EXPECT_FLOAT_EQ(patty->t, 1);
    c.d().engine().time.timeScale = 1;
}

INSTANTIATE_TEST_SUITE_P(ZeroOrLess, NoCookingTime, ::testing::Values(0, -3));

// Timeline in seconds since the tap: cooked at 8, burnt at 23, over-burnt at 24. The checks fall
// at 22.9, 23.3 and 24.5, and a last one 5 s later shows that neither counter goes up again. The
// lists have to be loaded with the level, because burning reports to both of them.
TEST(CookingSlot, APartBurns15sAfterItIsCookedAndIsOverBurntASecondLater) {
    CookingLevel c(3, {}, false, true);
    fk::AchivementController& list = CookingLevel::achievements();
    // The count is raised to 2 first, so that falling back to 0 can be told from never having
    // counted.
    list.IncreaseTaskCount(2, "");
    list.IncreaseTaskCount(2, "");
    ASSERT_EQ(CookingLevel::achievement(2), 2);
    ASSERT_TRUE(CookingLevel::task("Task1"));

    fk::_CookingScript& patty = cookedPatty(c);
    c.d().advance(14.8);
    EXPECT_FALSE(patty.isburn);
    EXPECT_FALSE(c.l.gm->hasburn);
    c.d().advance(0.4);
    EXPECT_TRUE(patty.isburn);
    EXPECT_FALSE(patty.overBurn);
    EXPECT_EQ(c.sprite(patty), "patty_burnt");
    EXPECT_TRUE(c.l.gm->hasburn);
    EXPECT_FALSE(patty.canvas->activeSelf());
    EXPECT_TRUE(CookingLevel::task("Task1")->Completed);  // "burn 1 dish"
    EXPECT_EQ(CookingLevel::achievement(27), 1);
    EXPECT_EQ(CookingLevel::achievement(2), 0);  // the run of levels without burning starts again
    EXPECT_EQ(CookingLevel::achievement(12), 0);

    c.d().advance(1.2);
    EXPECT_TRUE(patty.overBurn);
    EXPECT_EQ(CookingLevel::achievement(12), 1);
    c.d().advance(5);
    EXPECT_EQ(CookingLevel::achievement(12), 1);
    EXPECT_EQ(CookingLevel::achievement(27), 1);
}

// Over the grill the player sees the cooking bar fill, then in its place the
// burn countdown fill over the 15 s a cooked part waits.
TEST(CookingSlot, TheCookingBarGivesWayToTheBurnCountdown) {
    CookingLevel c(3);
    ASSERT_TRUE(c.d().tap(PattyBox));
    c.d().advance(4);
    fk::_CookingScript* patty = c.itemIn(grillSlot(1));
    ASSERT_TRUE(patty);
    auto barSprite = [&](const char* name) {
        return patty->canvas->find(name)->get<eng::SpriteRenderer>();
    };
    // A bar counts as seen only if its renderer is enabled and it is active along with all its
    // parents, since either can hide it.
    auto shown = [&](const char* name) { return barSprite(name)->enabled() && barSprite(name)->object().activeInHierarchy(); };
    EXPECT_TRUE(shown("Cook"));
    EXPECT_FALSE(shown("Burn"));
    EXPECT_NEAR(barSprite("Cook")->object().localScale().x, 0.5f, 0.05f);  // 4 of 8 s

    // The clock reaches 4 + 4.1 + 7.5 = 15.6 s. The patty was cooked at 8 s, so 7.6 of its 15 s
    // are gone, about 0.51 of the bar and within the tolerance.
    c.d().advance(4.1 + 7.5);  // cooked, then half of the wait
    ASSERT_TRUE(patty->isCooked);
    EXPECT_FALSE(shown("Cook")) << "the full cooking bar would cover the countdown";
    EXPECT_TRUE(shown("Burn"));
    EXPECT_NEAR(barSprite("Burn")->object().localScale().x, 0.5f, 0.05f);
}

// "Burn 1 dish" is the Burger Diner's first task; another world's Task1 asks for something else.
class BurnTaskWorld : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(BurnTaskWorld, ABurntPartCountsTask1OnlyInTheBurgerDiner) {
    CookingLevel c(3, {}, false, true);
    // The world's name is switched after the Burger Diner's scene has loaded, so the same patty
    // burns in both cases. The tasks must be loaded again afterwards, or the list would still be
    // the first world's.
    fk::MyConstants::CurrentWorld = GetParam().first;
    fk::_TaskManager::_taskManager->LoadDetails();
    ASSERT_TRUE(CookingLevel::task("Task1"));
    cookedPatty(c);
    // 8.1 + 15.2 = 23.3 s, just past the burn at 23 s.
    c.d().advance(15.2);
    ASSERT_TRUE(c.itemIn(grillSlot(1))->isburn);
    EXPECT_EQ(CookingLevel::task("Task1")->curentcount, GetParam().second);
    EXPECT_EQ(CookingLevel::achievement(27), 1);  // achievements count in every world
}

INSTANTIATE_TEST_SUITE_P(Worlds, BurnTaskWorld,
                         ::testing::Values(std::pair<const char*, int>{"City1", 1},
                                           std::pair<const char*, int>{"City2", 0}));

TEST(CookingSlot, ThePauseHoldsCookingAndBurningAndATapOnlyHidesTheMarker) {
    CookingLevel c(3);
    fk::UIcontroller& hub = addUiHub();
    c.d().step();
    ASSERT_TRUE(c.d().tap(PattyBox));
    fk::_CookingScript& patty = *c.itemIn(grillSlot(1));
    c.d().advance(4);
    hub.GamePause = true;
    float t = patty.t;
    // Ten seconds are more than the 4 s still needed, so without the hold the patty would be
    // cooked by now.
    c.d().advance(10);
    EXPECT_FLOAT_EQ(patty.t, t);
    hub.GamePause = false;
    // Only unpaused time counts: 4 + 4.2 = 8.2 s, just over the 8 s required.
    c.d().advance(4.2);
    ASSERT_TRUE(patty.isCooked);

    hub.GamePause = true;
    // A plate that could take the patty is supplied, so its staying in the slot can only come from
    // the pause.
    c.l.put("/Plates/P1", "BurgerItem3");
    c.d().advance(0.2);
    ASSERT_TRUE(patty.redImage->activeSelf());
    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    EXPECT_FALSE(patty.redImage->activeSelf());
    EXPECT_EQ(c.itemIn(grillSlot(1)), &patty);  // not placed, not counted
    // The tap must not be kept as the first half of a double tap, or one more tap after the pause
    // could bin the patty.
    EXPECT_EQ(patty.tapcount, 0);
    // Longer than the 15 s a cooked part waits before it burns.
    c.d().advance(20);
    EXPECT_FALSE(patty.isburn);
    hub.GamePause = false;
}

// The burn-proof machine brings the cooking time down to 0, so two frames are enough. The 40 s
// that follow are well over twice the usual wait before burning.
TEST(CookingSlot, WithTheNonStickGrillAPartIsDoneOnTheNextFrameWithoutBarsAndNeverBurns) {
    CookingLevel c(3, {}, true);
    ASSERT_TRUE(c.d().tap(PattyBox));
    fk::_CookingScript& patty = *c.itemIn(grillSlot(1));
    EXPECT_FLOAT_EQ(patty.totalCookingTime, 0);
    c.d().step(2);
    EXPECT_TRUE(patty.isCooked);
    EXPECT_FALSE(patty.canvas->activeSelf());
    c.d().advance(40);
    EXPECT_FALSE(patty.isburn);
    EXPECT_FLOAT_EQ(patty.b, 0);
}

TEST(CookingSlot, DuringATutorialACookedPartWaitsWithoutBurning) {
    CookingLevel c(3);
    fk::_GamePlayTutorial& tutorial = *c.d().find("/Tutorial")->get<fk::_GamePlayTutorial>();
    // The box is tapped before the tutorial is switched on, because a tutorial of another station
    // would make it refuse.
    ASSERT_TRUE(c.d().tap(PattyBox));
    tutorial._IsTutorialPhaseActive = true;  // cooking goes on, burning holds
    tutorial.currentPref = "B_Cheese";
    c.d().advance(8.2);
    fk::_CookingScript& patty = c.cookedIn(grillSlot(1));
    EXPECT_FALSE(patty.canvas->activeSelf());
    // Twice the burning wait passes without effect.
    c.d().advance(30);
    EXPECT_FALSE(patty.isburn);
    // Both fields are put back, as if the tutorial had ended. None of the wait was used up during
    // it, so the full 15 s start here.
    tutorial._IsTutorialPhaseActive = false;
    tutorial.currentPref = fk::_GamePlayTutorial::kNoPref;
    c.d().advance(15.2);
    EXPECT_TRUE(patty.isburn);
}

// ---- placement ----

TEST(CookingSlot, ATapPutsTheCookedPartOnTheFirstPlateWithABunAndNoPatty) {
    CookingLevel c(3);
    c.l.put("/Plates/P2", "BurgerItem3");
    c.l.put("/Plates/P2", "BurgerItem2");
    c.l.put("/Plates/P3", "BurgerItem3");
    c.l.put("/Plates/P4", "BurgerItem3");
    fk::_CookingScript& patty = cookedPatty(c);  // P1 has no bun, P2 has its patty

    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    c.d().step();
    EXPECT_FALSE(c.itemIn(grillSlot(1)));
    EXPECT_FALSE(c.full(grillSlot(1)));
    EXPECT_TRUE(c.l.holder("/Plates/P3").SearchIngredient(2));
    EXPECT_FALSE(c.l.holder("/Plates/P4").SearchIngredient(2));
    EXPECT_FALSE(c.l.holder("/Plates/P1").SearchIngredient(2));
    eng::Object* onPlate = c.d().find("/Plates/P3/BurgerItem2(Clone)");
    ASSERT_TRUE(onPlate);
    c.d().advance(0.3);  // the bun's stack hops and settles 0.02 higher
    // The patty rests 0.15 up on the plate, plus the 0.02 the stack gains when it settles.
    EXPECT_NEAR(onPlate->localPosition().y, 0.15f + 0.02f, 1e-4);
    EXPECT_EQ(onPlate->localScale(), (eng::Vec3{1, 1, 1}));
}

// How the first plate with a bun is taken out of the search.
enum class Busy { Serving, Lifted, Hidden };

class BusyPlate : public ::testing::TestWithParam<Busy> {};

// Both plates have a bun and no patty, so P1 would win by order. The patty landing on P2 shows
// that the one changed state took P1 out of the search.
TEST_P(BusyPlate, APlateThatIsServingLiftedOrHiddenIsPassedOver) {
    CookingLevel c(3);
    c.l.put("/Plates/P1", "BurgerItem3");
    c.l.put("/Plates/P2", "BurgerItem3");
    fk::_CookingScript& patty = cookedPatty(c);
    fk::OrderManager& first = c.l.holder("/Plates/P1");
    switch (GetParam()) {
        case Busy::Serving:
            first.serving = true;
            break;
        case Busy::Lifted:
            first.beginDrag = true;
            break;
        case Busy::Hidden:
            first.object().setActive(false);
            break;
    }
    // Nothing is stepped before the checks, so the patty has to be on the plate by the time the
    // tap returns.
    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    EXPECT_FALSE(first.SearchIngredient(2));
    EXPECT_TRUE(c.l.holder("/Plates/P2").SearchIngredient(2));
    first.serving = first.beginDrag = false;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BusyPlate, ::testing::Values(Busy::Serving, Busy::Lifted, Busy::Hidden));

TEST(CookingSlot, APlacementLeavesThePlateBinnableEvenIfItsStationForgotToSaySo) {
    CookingLevel c(3);
    c.l.put("/Plates/P1", "BurgerItem3");
    fk::OrderManager& plate = c.l.holder("/Plates/P1");
    plate.isEmpty = true;  // a source that did not clear it
    fk::_CookingScript& patty = cookedPatty(c);
    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    EXPECT_FALSE(plate.isEmpty);
    c.l.gm->TotalCoin(50);
    plate.GotoBin();
    // The charge is half of what lies on the plate: 4 for the bun and 10 for the level 0 patty
    // give 14 / 2 = 7, which leaves 43.
    EXPECT_EQ(c.l.gm->TotalCoin(), 50 - (4 + 10) / 2);
}

TEST(CookingSlot, WithNoPlateToTakeItTheCookedPartStaysBlinkingAndStillBurns) {
    CookingLevel c(3);
    fk::_CookingScript& patty = cookedPatty(c);  // no plate has a bun
    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    EXPECT_EQ(c.itemIn(grillSlot(1)), &patty);
    // After a failed placement the part must not be left in the middle of a move, or later taps
    // could be ignored.
    EXPECT_FALSE(patty.beginDrag);
    EXPECT_TRUE(patty.canvas->activeSelf());
    EXPECT_FALSE(patty.redImage->activeSelf());  // the restarted blink shows it at its next step
    c.d().advance(1.6);
    EXPECT_TRUE(patty.redImage->activeSelf());
    // 8.1 + 1.6 + 13.7 = 23.4 s, past the burn at 23 s, so the useless tap has not stopped the
    // countdown.
    c.d().advance(13.7);
    EXPECT_TRUE(patty.isburn);
}

TEST(CookingSlot, ABurntPartGoesOnNoPlate) {
    CookingLevel c(3);
    fk::_CookingScript& patty = cookedPatty(c);
    c.d().advance(15.2);
    ASSERT_TRUE(patty.isburn);
    // The bun comes after the burn, so the plate would be ready for a patty and the burnt state is
    // the one thing in the way.
    c.l.put("/Plates/P1", "BurgerItem3");
    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    c.d().advance(0.6);  // one tap only: the bin window runs out
    EXPECT_EQ(c.itemIn(grillSlot(1)), &patty);
    EXPECT_FALSE(c.l.holder("/Plates/P1").SearchIngredient(2));
}

// ---- the warmer ----

struct WarmerCase {
    int openedLevels;
    int warmerLevel;
    // Number of spots open, counted from W1.
    int shown;
};

class WarmerGate : public ::testing::TestWithParam<WarmerCase> {};

// Two conditions work together. At level 14 nothing opens, even with two upgrades; from 15 on
// there is one spot, plus one for each upgrade, as in 15 with 1 giving 2 and 22 with 2 giving 3.
TEST_P(WarmerGate, WarmerSpotsOpenWithTheUnlockLevelAndTheWarmersUpgrades) {
    CookingLevel c(GetParam().openedLevels, {.warmer = GetParam().warmerLevel});
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.d().find(warmer(i))->activeSelf(), i <= GetParam().shown) << i;
}

INSTANTIATE_TEST_SUITE_P(ByLevels, WarmerGate,
                         ::testing::Values(WarmerCase{14, 2, 0}, WarmerCase{15, 0, 1}, WarmerCase{15, 1, 2},
                                           WarmerCase{22, 2, 3}));

TEST(CookingSlot, WithNoTrayReadyACookedSausageGoesToTheWarmerWhereItNeverBurns) {
    CookingLevel c(15);  // no tray has a hot-dog bun yet
    ASSERT_TRUE(c.d().tap(SausageBox));
    c.d().advance(9.8);  // cooked, and its pop is over
    fk::_CookingScript& sausage = c.cookedIn(sausageSlot(1));
    ASSERT_TRUE(c.d().tap(c.pathOf(sausage)));
    EXPECT_TRUE(sausage.isReserve);
    EXPECT_EQ(sausage.object().parent(), c.d().find(warmer(1)));
    // The move takes the sausage's place along: the grill slot is free and the warmer spot full as
    // soon as the tap returns.
    EXPECT_FALSE(c.full(sausageSlot(1)));
    EXPECT_TRUE(c.full(warmer(1)));
    EXPECT_FALSE(sausage.canvas->activeSelf());
    // The move is finished shortly after the tap; until then the sausage still counts as being
    // dragged.
    c.d().advance(0.2);  // "SetOrder"
    EXPECT_FALSE(sausage.beginDrag);
    EXPECT_EQ(sausage.object().localScale(), (eng::Vec3{0.9f, 0.9f, 1}));
    // Far more than the 15 s after which a part left on the grill would burn.
    c.d().advance(40);
    EXPECT_FALSE(sausage.isburn);

    // Another tap finds neither a tray nor a second move: it stays in the warmer.
    ASSERT_TRUE(c.d().tap(c.pathOf(sausage)));
    // This also lets the double-tap window run out, so the next tap is a single one and places the
    // sausage instead of binning it.
    c.d().advance(0.6);
    EXPECT_EQ(c.itemIn(warmer(1)), &sausage);
    EXPECT_FALSE(sausage.beginDrag);

    // Once a tray has its bun, a tap puts the warmed sausage in it and frees the warmer.
    c.l.put("/HotDogBasket/T1", "BurgerItem13");
    ASSERT_TRUE(c.d().tap(c.pathOf(sausage)));
    c.d().step();
    EXPECT_TRUE(c.l.holder("/HotDogBasket/T1").SearchIngredient(12));
    EXPECT_FALSE(c.itemIn(warmer(1)));
    EXPECT_FALSE(c.full(warmer(1)));
}

// At level 15 a warmer spot is open as well, so the empty warmer at the end shows that a ready
// tray comes first. T1 has no bun and is passed over.
TEST(CookingSlot, ACookedSausageGoesToTheFirstTrayWithABun) {
    CookingLevel c(15);
    c.l.put("/HotDogBasket/T2", "BurgerItem13");
    ASSERT_TRUE(c.d().tap(SausageBox));
    c.d().advance(9.2);
    ASSERT_TRUE(c.d().tap(c.pathOf(c.cookedIn(sausageSlot(1)))));
    c.d().step();
    EXPECT_TRUE(c.l.holder("/HotDogBasket/T2").SearchIngredient(12));
    EXPECT_FALSE(c.l.holder("/HotDogBasket/T1").SearchIngredient(12));
    EXPECT_FALSE(c.itemIn(warmer(1)));
    EXPECT_FALSE(c.itemIn(sausageSlot(1)));
}

// A dispenser that hands its slot items no plates at all.
TEST(CookingSlot, WithoutPlatesToTryAPartTakesTheWarmerOrStaysAndCanBeTappedAgain) {
    CookingLevel c(15);
    // The list is cleared before the tap because the dispenser gives its plates to the slot item
    // it makes.
    c.box(SausageBox).bins_For_prefabObj.clear();
    ASSERT_TRUE(c.d().tap(SausageBox));
    c.d().advance(9.8);
    fk::_CookingScript& warmed = c.cookedIn(sausageSlot(1));
    ASSERT_TRUE(c.d().tap(c.pathOf(warmed)));
    EXPECT_TRUE(warmed.isReserve);
    c.d().advance(0.2);
    // With no plate to try, the move must still come to its end, or the sausage could not be
    // tapped again.
    EXPECT_FALSE(warmed.beginDrag);
}

TEST(CookingSlot, WithoutPlatesToTryAndNoWarmerASausageStaysAndCanBurnAndBeBinned) {
    CookingLevel c(14);  // below the warmer's unlock level
    c.box(SausageBox).bins_For_prefabObj.clear();
    c.l.gm->TotalCoin(30);
    ASSERT_TRUE(c.d().tap(SausageBox));
    c.d().advance(9.2);
    fk::_CookingScript& sausage = c.cookedIn(sausageSlot(1));
    ASSERT_TRUE(c.d().tap(c.pathOf(sausage)));
    // Neither move is possible here, so the tap has to leave the sausage as it was, ready to burn
    // and to be binned.
    EXPECT_FALSE(sausage.beginDrag);
    EXPECT_FALSE(sausage.isReserve);
    c.d().advance(15.2);
    EXPECT_TRUE(sausage.isburn);
    c.doubleTap(c.pathOf(sausage));
    EXPECT_FALSE(c.itemIn(sausageSlot(1)));
    // Integer division: half of 9 is 4, so 26 coins remain.
    EXPECT_EQ(c.l.gm->TotalCoin(), 30 - 9 / 2);
}

// ---- the bin ----

struct BinCase {
    int pattyLevel;
    bool burnt;
    int charge;  // half of CoinsGet [10, 12, 15, 18], rounded down
};

class DoubleTapBin : public ::testing::TestWithParam<BinCase> {};

// The charge depends on the patty level and not on whether the part is burnt. Level 2 is worth 15,
// so 15 / 2 = 7; level 3 is worth 18, so a burnt one still costs 9.
TEST_P(DoubleTapBin, TwoQuickTapsBinThePartAtHalfItsValue) {
    CookingLevel c(3, {.patty = GetParam().pattyLevel});
    c.l.gm->TotalCoin(100);
    // No plate has a bun, so the first tap finds nowhere to put the patty and it is still in its
    // slot for the second.
    fk::_CookingScript& patty = cookedPatty(c);
    if (GetParam().burnt) c.d().advance(15.2);
    ASSERT_EQ(patty.isburn, GetParam().burnt);
    c.doubleTap(c.pathOf(patty));
    EXPECT_FALSE(c.itemIn(grillSlot(1)));
    EXPECT_FALSE(c.full(grillSlot(1)));
    EXPECT_EQ(c.l.gm->TotalCoin(), 100 - GetParam().charge);
}

INSTANTIATE_TEST_SUITE_P(ByLevelAndState, DoubleTapBin,
                         ::testing::Values(BinCase{0, false, 5}, BinCase{2, false, 7}, BinCase{3, true, 9},
                                           BinCase{1, true, 6}));

TEST(CookingSlot, TapsFurtherApartThanTheWindowDoNotBin) {
    CookingLevel c(3);
    c.l.gm->TotalCoin(100);
    fk::_CookingScript& patty = cookedPatty(c);
    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    // With 0.6 s gone the first tap no longer counts, and the second begins a new window instead
    // of completing the old one.
    c.d().advance(0.6);
    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    c.d().advance(0.6);
    EXPECT_EQ(c.itemIn(grillSlot(1)), &patty);
    EXPECT_EQ(c.l.gm->TotalCoin(), 100);
}

// ---- with the in-level tutorial ----

TEST(CookingTutorial, TheFirstBurgerWalksThroughTheBoxTheCookedPattyAndThePlate) {
    CookingLevel c(3, {}, false, false, 0, "BurgerCola");
    fk::_GamePlayTutorial& tutorial = c.tutorial();
    tutorial.CheckPref("BurgerCola", 0);  // as the bun basket asks for it
    c.d().advance(7.1);
    ASSERT_EQ(tutorial.currentPref, "BurgerCola");
    ASSERT_EQ(tutorial.GetCurrentSequenceCount(), 0);
    ASSERT_TRUE(c.d().tap(PattyBox));  // not the box's step yet
    EXPECT_FALSE(c.itemIn(grillSlot(1)));
    // The basket itself is not tapped, so the count goes from 0 to 1 by hand and the bun is put on
    // P1 directly; both are needed for the steps that follow.
    tutorial.UpdateCount();  // the bun basket's step
    c.l.put("/Plates/P1", "BurgerItem3");

    ASSERT_TRUE(c.d().tap(PattyBox));
    EXPECT_TRUE(c.itemIn(grillSlot(1)));
    EXPECT_EQ(tutorial.GetCurrentSequenceCount(), 2);
    // G2 is free, so it is the tutorial and not a full station that refuses this tap.
    ASSERT_TRUE(c.d().tap(PattyBox));  // the box's step is over
    EXPECT_FALSE(c.itemIn(grillSlot(2)));

    c.d().advance(8.2);  // cooking goes on during the tutorial
    fk::_CookingScript& patty = c.cookedIn(grillSlot(1));
    // Finishing the cooking moves the count on by itself, with no tap.
    EXPECT_EQ(tutorial.GetCurrentSequenceCount(), 3);
    EXPECT_FALSE(patty.canvas->activeSelf());
    ASSERT_TRUE(c.d().tap(c.pathOf(patty)));
    EXPECT_TRUE(c.l.holder("/Plates/P1").SearchIngredient(2));
    EXPECT_EQ(tutorial.GetCurrentSequenceCount(), 4);
}

TEST(CookingTutorial, TheFirstBurntPartAsksForTheBurnTutorialWhoseBinAdvancesIt) {
    CookingLevel c(3, {}, false, false, 0, "BurnTutorial");
    c.l.gm->TotalCoin(40);
    fk::_GamePlayTutorial& tutorial = c.tutorial();
    fk::_CookingScript& patty = cookedPatty(c);
    // This patty goes in at about 8.1 s and is cooked at about 16.1 s. When the first one burns at
    // 23 s, it has waited some 7 of its 15 s, so it is part of the way to burning when the
    // tutorial takes hold.
    ASSERT_TRUE(c.d().tap(PattyBox));  // a second patty, still cooking
    c.d().advance(15.2);
    ASSERT_TRUE(patty.isburn);
    EXPECT_TRUE(tutorial._IsTutorialPhaseActive);
    EXPECT_EQ(tutorial.currentPref, "BurnTutorial");
    EXPECT_EQ(tutorial.GetCurrentSequenceCount(), 0);

    c.doubleTap(c.pathOf(patty));  // the bin works during the burn tutorial
    EXPECT_FALSE(c.itemIn(grillSlot(1)));
    EXPECT_EQ(c.l.gm->TotalCoin(), 40 - 5);
    EXPECT_EQ(tutorial.GetCurrentSequenceCount(), 1);

    fk::_CookingScript& second = c.cookedIn(grillSlot(2));
    // The bin moved the count on but did not end the tutorial, which is what keeps the second
    // patty from burning.
    ASSERT_TRUE(tutorial._IsTutorialPhaseActive);
    const float held = second.b;
    c.d().advance(2);
    EXPECT_FLOAT_EQ(second.b, held);  // nothing burns while the tutorial holds the level
}

// No tray has a bun and level 15 opens one warmer spot, so the tap on the cooked sausage can only
// send it to the warmer, and that move takes the count from 1 to 2.
TEST(CookingTutorial, TheWarmerTutorialAdvancesWhenASausageMovesIntoTheWarmer) {
    CookingLevel c(15, {}, false, false, 0, "HotDog");
    fk::_GamePlayTutorial& tutorial = c.tutorial();
    tutorial.CheckPref("HotDog", 6);  // as the mustard asks for it
    c.d().advance(7.1 + 3.6);         // its first step goes by itself
    ASSERT_EQ(tutorial.currentPref, "HotDog");
    ASSERT_EQ(tutorial.GetCurrentSequenceCount(), 1);
    ASSERT_TRUE(c.d().tap(SausageBox));  // the sausage box may always be tapped
    c.d().advance(9.8);
    fk::_CookingScript& sausage = c.cookedIn(sausageSlot(1));
    ASSERT_TRUE(c.d().tap(c.pathOf(sausage)));
    EXPECT_TRUE(sausage.isReserve);
    EXPECT_EQ(tutorial.GetCurrentSequenceCount(), 2);
}

// The development build's shortcut; the same key does nothing in a release build.
TEST(CookingSlot, TheKeyACooksAtOnceOnlyInADevelopmentBuild) {
    CookingLevel c(3);
    ASSERT_TRUE(c.d().tap(PattyBox));
    fk::_CookingScript& patty = *c.itemIn(grillSlot(1));
    c.d().pressKey('a');
    // Two frames are far short of the 8 s cooking time, so a cooked patty here can only come from
    // the key.
    c.d().step(2);
    // The expected value is the build's own setting, so the test holds in both kinds of build:
    // cooked where the keys work, still raw where they do not.
    EXPECT_EQ(patty.isCooked, fk::CLock::developmentKeys());
    EXPECT_FALSE(c.itemIn(grillSlot(2)));  // the key cooks, it does not fill
}
