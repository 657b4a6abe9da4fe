// The in-level tutorial in the Burger Diner's gameplay scene, with its real
// sequences: what a check holds and when it shows, the steps advanced by
// stations, plates, coins and timed steps, checks that meet, the end of the
// level, and the dessert step a seated customer asks for.
#include <gtest/gtest.h>

#include <set>

#include "kitchen/coin_tap.hpp"
#include "kitchen/customer_order_array.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/level_clock.hpp"
#include "kitchen/product_manager.hpp"
#include "kitchen/world_level.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/controls.hpp"

using namespace fk;
using kitchen_tests::WorldLevel;

namespace {

// The preference keys of the sequences. Where a test passes both a key and an id, the id is the
// key's position here: B_Fries is 2, BurnTutorial 8, CTutorial 10. TutorialLevel writes a value
// for each key in this list, so a key left out would keep whatever the preferences hold.
const std::vector<std::string> AllKeys = {"BurgerCola", "B_Cheese",  "B_Fries",      "SausageOlive", "B_Lettuce",
                                          "B_Tomato",   "HotDog",    "LevelUpPopup", "BurnTutorial", "B_Bacon",
                                          "CTutorial",  "B_Ketchup", "B_Onion",      "B_Pickles",    "B_Ice"};

// The scene at a level, every sequence seen except `unseen`; play open unless told.
struct TutorialLevel {
    WorldLevel l;
    _GamePlayTutorial* tut = nullptr;
    CLock* clock = nullptr;
    eng::Button* pause = nullptr;
    eng::Button* tasks = nullptr;
    // The objects the scene names for the steps. Most cases ask for lessons away
    // from their stations' levels, so the tutorial runs without them unless a
    // case gives them back.
    std::vector<StepAdvancers> advancers;

    // The keys are written before the scene loads, because stations may ask for their lessons as
    // they start. A 0 means unseen and a 1 seen. The world can be changed, but the scene is the
    // burger one in either case. With `open` false the test starts before play opens and must let
    // the start time pass itself.
    explicit TutorialLevel(int level, std::set<std::string> unseen = {}, bool open = true,
                           const std::string& world = "City1")
        : l(world, level) {
        for (const auto& key : AllKeys) l.d.engine().prefs().setInt(key, unseen.count(key) ? 0 : 1);
        l.load("City1GamePlay");
        tut = l.d.find("/Tutorial")->get<_GamePlayTutorial>();
        advancers = std::move(tut->advancedBy);
        // A moved-from vector is valid but its contents are unspecified, so it is cleared to be
        // sure that the tutorial has no advancers.
        tut->advancedBy.clear();
        clock = l.d.find("/LevelClock")->get<CLock>();
        // The fixture makes its own two buttons and hands them to the tutorial, so buttonsUsable()
        // reads the same objects the tutorial locks.
        pause = eng::createObject("PauseButton")->add<eng::Button>();
        tasks = eng::createObject("TaskButton")->add<eng::Button>();
        tut->pausebutton = pause;
        tut->taskbtn = tasks;
        l.d.step();
        if (open) l.d.advance(4.0);
    }
    // A key that was never written reads as -1, which keeps it apart from 0, a key written as
    // unseen.
    int key(const std::string& k) { return l.d.engine().prefs().getInt(k, -1); }
    // The step of sequence `id` on screen, or -1.
    int shown(int id) {
        // An id outside the table throws here instead of reading past the end. The loop goes on
        // after a hit so that a second active step is reported as a failure.
        const auto& steps = tut->Tutorials.at(static_cast<size_t>(id)).tutorialSequence;
        int at = -1;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i]->activeSelf()) {
                EXPECT_EQ(at, -1) << "two steps of sequence " << id << " on screen";
                at = static_cast<int>(i);
            }
        return at;
    }
    bool buttonsUsable() { return pause->interactable && tasks->interactable; }
};

TEST(TutorialContent, FifteenSequencesWithLocalizedStepsAndTimedStepsWhereTheyWait) {
    TutorialLevel t(3);
    ASSERT_EQ(t.tut->Tutorials.size(), 15u);
    // The index is the sequence id. The 9 for sequence 0 gives steps 0 to 8, which is why the
    // stepping test below makes eight advances to reach the last one.
    const std::vector<size_t> steps = {9, 2, 5, 8, 2, 2, 3, 1, 2, 2, 3, 2, 2, 2, 2};
    for (size_t id = 0; id < steps.size(); ++id) {
        const auto& seq = t.tut->Tutorials[id].tutorialSequence;
        ASSERT_EQ(seq.size(), steps[id]) << id;
        for (size_t k = 0; k < seq.size(); ++k) {
            ASSERT_TRUE(seq[k]) << id << "/" << k;
            // With every key seen, no lesson is asked for on screen, so each step object must
            // still be hidden.
            EXPECT_FALSE(seq[k]->activeSelf()) << id << "/" << k;
        }
    }
    // A few texts and timed steps, as laid out.
    EXPECT_EQ(t.l.text("/Tutorial/Sequence0/Step0/Text"), "Tap the bun basket to put a bun on a plate.");
    EXPECT_EQ(t.l.text("/Tutorial/Sequence8/Step0/Text"), "Oops, it burnt! Double-tap it to throw it away.");
    // Step 7 has no `next` and so waits for an advance, while step 8, the last, carries one and
    // goes by itself.
    EXPECT_EQ(t.l.d.find("/Tutorial/Sequence0/Step7")->get<next>(), nullptr);
    ASSERT_NE(t.l.d.find("/Tutorial/Sequence0/Step8")->get<next>(), nullptr);
    EXPECT_FLOAT_EQ(t.l.d.find("/Tutorial/Sequence6/Step2")->get<next>()->delay, 4.f);
    EXPECT_TRUE(t.tut->isGamePlay);
    EXPECT_EQ(t.tut->gameManager.get(), t.l.gm);
}

TEST(TutorialCheck, AnUnseenKeyHoldsTheLevelAtOnceAndShowsItsFirstStepSevenSecondsLater) {
    struct Case {
        bool unseen;
    };
    // The seen key is the control: the same calls and times must leave the clock, the patience and
    // the buttons running.
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.unseen ? "unseen" : "seen");
        TutorialLevel t(3, c.unseen ? std::set<std::string>{"B_Fries"} : std::set<std::string>{});
        _CustomerOrderController& customer = t.l.nextSeated();
        float patience = t.l.fill(customer);
        // Both readings are taken before the check, since the hold begins with the check and not
        // with the first step.
        float clock = t.clock->t;
        t.tut->CheckPref("B_Fries", 2);
        EXPECT_EQ(t.tut->_IsTutorialPhaseActive, c.unseen);
        EXPECT_EQ(t.buttonsUsable(), !c.unseen);
        // 6.9 s and then 0.2 s more put the two looks on either side of the 7 s wait: nothing at
        // 6.9, step 0 at 7.1.
        t.l.d.advance(6.9);
        EXPECT_EQ(t.shown(2), -1);
        if (c.unseen) {
            EXPECT_FLOAT_EQ(t.clock->t, clock) << "the clock waits";
            EXPECT_FLOAT_EQ(t.l.fill(customer), patience) << "so does the patience";
        } else {
            EXPECT_GT(t.clock->t, clock);
            EXPECT_LT(t.l.fill(customer), patience);
        }
        t.l.d.advance(0.2);
        EXPECT_EQ(t.shown(2), c.unseen ? 0 : -1);
        EXPECT_EQ(t.tut->currentPref, c.unseen ? "B_Fries" : _GamePlayTutorial::kNoPref);
        EXPECT_EQ(t.tut->_IsTutorialPhaseActive, c.unseen);
    }
}

TEST(TutorialCheck, BurnAndDessertStepsAndChecksDuringASmellyVisitShowAtOnce) {
    struct Case {
        const char* key;
        int id;
        bool smelly;
    };
    // The burn and dessert keys skip the wait by themselves. B_Bacon is an ordinary key that would
    // wait 7 s, so it shows at once only because SmellyOn is set.
    for (Case c : {Case{"BurnTutorial", 8, false}, Case{"CTutorial", 10, false}, Case{"B_Bacon", 9, true}}) {
        SCOPED_TRACE(c.key);
        TutorialLevel t(3, {c.key});
        t.l.gm->SmellyOn = c.smelly;
        t.tut->CheckPref(c.key, c.id);
        // No time passes between the check and this look, so the step has to appear within the
        // call itself.
        EXPECT_EQ(t.shown(c.id), 0);
        EXPECT_EQ(t.tut->currentPref, c.key);
        EXPECT_EQ(t.tut->CurrentTutorialId, c.id);
    }
}

TEST(TutorialSteps, EachAdvanceMovesOneStepAndTheLastFinishesAndRemembersTheSequence) {
    TutorialLevel t(3, {"BurgerCola"});
    t.tut->CheckPref("BurgerCola", 0);
    t.l.d.advance(7.1);
    ASSERT_EQ(t.shown(0), 0);
    // Eight advances lead from step 0 to step 8. The key stays 0 all the way, so a lesson broken
    // off halfway is not remembered as seen.
    for (int step = 1; step <= 8; ++step) {
        t.tut->UpdateCount();
        EXPECT_EQ(t.shown(0), step);
        EXPECT_EQ(t.tut->GetCurrentSequenceCount(), step);
        EXPECT_EQ(t.key("BurgerCola"), 0);
    }
    // The last step waits 3 s by itself.
    t.l.d.advance(2.9);
    // 2.9 s is just short of the last step's 3 s, and the next 0.2 s takes it past the end without
    // another UpdateCount.
    EXPECT_EQ(t.shown(0), 8);
    t.l.d.advance(0.2);
    EXPECT_EQ(t.shown(0), -1);
    EXPECT_TRUE(t.tut->Tutorials[0].end);
    EXPECT_EQ(t.key("BurgerCola"), 1);
    EXPECT_FALSE(t.tut->_IsTutorialPhaseActive);
    EXPECT_TRUE(t.buttonsUsable());
    EXPECT_TRUE(t.l.gm->isInvoking("AddCustomer")) << "the schedule that ran since the start goes on";
    // A finished sequence never shows again.
    t.tut->CheckPref("BurgerCola", 0);
    // Long enough for the 7 s wait, so a repeated lesson would be on screen by now.
    t.l.d.advance(7.1);
    EXPECT_EQ(t.shown(0), -1);
    EXPECT_FALSE(t.tut->_IsTutorialPhaseActive);
}

TEST(TutorialSteps, APhaseAtTheStartOfPlaySeatsOneCustomerInTableOrderAndTheEndOpensTheSchedule) {
    // Play is not open yet, so the phase is already active when the level would start its customer
    // schedule.
    TutorialLevel t(3, {"B_Fries"}, false);
    t.tut->CheckPref("B_Fries", 2);  // as a station does when it starts
    t.l.d.advance(4.1);
    EXPECT_FALSE(t.l.gm->isInvoking("AddCustomer"));
    EXPECT_EQ(t.l.gm->customerLeft, t.l.gm->noOfCustomer - 1) << "one customer, at once";
    _CustomerOrderController& c = t.l.nextSeated(10);
    // Level 3 is index 2 in the table. The addresses are compared, so the customer must point at
    // the table's first entry itself and not at an equal one.
    EXPECT_EQ(c.order, &customerOrderArray::_customerOrderArray->levels[2].customers[0]);
    // The check was made 4.1 s before the customer was awaited, so 3 s more passes the 7 s wait
    // however long the seating took.
    t.l.d.advance(3);
    ASSERT_EQ(t.shown(2), 0);
    // Sequence 2 has five steps, so four advances stop at its last, step 4. That one is timed and
    // ends in the 3.1 s below, and only then does the regular schedule open.
    for (int i = 0; i < 4; ++i) t.tut->UpdateCount();
    EXPECT_EQ(t.shown(2), 4);
    EXPECT_FALSE(t.l.gm->isInvoking("AddCustomer"));
    t.l.d.advance(3.1);
    EXPECT_FALSE(t.tut->_IsTutorialPhaseActive);
    EXPECT_TRUE(t.l.gm->isInvoking("AddCustomer"));
}

// ---- checks that meet ----

TEST(TutorialQueue, TwoChecksWithinSevenSecondsAreShownOneAfterTheOther) {
    TutorialLevel t(3, {"B_Cheese", "B_Lettuce"});
    t.tut->CheckPref("B_Cheese", 1);
    t.l.d.advance(3);
    t.tut->CheckPref("B_Lettuce", 4);
    t.l.d.advance(4.1);
    EXPECT_EQ(t.shown(1), 0);
    EXPECT_EQ(t.shown(4), -1) << "the second waits for the first";
    // The cheese sequence runs by itself: 3.5 s and 3 s.
    t.l.d.advance(6.5);
    // On the test's clock the checks come at 0 s and 3 s. The first shows at 7 s and runs 6.5 s,
    // to 13.5 s, so the second, due at 10 s, has to wait. This look is at 13.6 s.
    EXPECT_EQ(t.key("B_Cheese"), 1);
    EXPECT_EQ(t.shown(1), -1);
    EXPECT_EQ(t.shown(4), 0);
    // The phase must not drop between two queued lessons, or the clock and the buttons would come
    // back for a moment.
    EXPECT_TRUE(t.tut->_IsTutorialPhaseActive);
    EXPECT_FALSE(t.buttonsUsable());
    EXPECT_EQ(t.tut->currentPref, "B_Lettuce");
    t.l.d.advance(6.6);
    EXPECT_EQ(t.key("B_Lettuce"), 1);
    EXPECT_FALSE(t.tut->_IsTutorialPhaseActive);
    EXPECT_TRUE(t.buttonsUsable());
}

TEST(TutorialQueue, ACheckThatFindsNothingToShowEndsThePhase) {
    TutorialLevel t(3, {"B_Cheese"});
    t.tut->CheckPref("B_Cheese", 1);
    EXPECT_TRUE(t.tut->_IsTutorialPhaseActive);
    // The key changes during the wait, so it has to be read again when the step is due. The check
    // has already stopped the clock and locked the buttons, so finding nothing must release them
    // or the level would stay stuck.
    t.l.d.engine().prefs().setInt("B_Cheese", 1);  // seen meanwhile
    t.l.d.advance(7.1);
    EXPECT_EQ(t.shown(1), -1);
    EXPECT_FALSE(t.tut->_IsTutorialPhaseActive) << "the clock and the customers go on";
    EXPECT_TRUE(t.buttonsUsable());
    EXPECT_EQ(t.tut->currentPref, _GamePlayTutorial::kNoPref);
}

TEST(TutorialQueue, AdvancesWithNothingOnScreenAndChecksOfSeenKeysLeaveTheShownSequenceAlone) {
    TutorialLevel t(3, {"B_Fries"});
    t.tut->CheckPref("B_Fries", 2);
    // No sequence is current yet, so an advance that went through would count steps of a lesson
    // not shown or write a key under the "no preference" name.
    t.tut->UpdateCount();  // still waiting for its first step
    t.tut->UpdateCount();
    EXPECT_EQ(t.key(_GamePlayTutorial::kNoPref), -1) << "no key of that name is ever set";
    t.l.d.advance(7.1);
    EXPECT_EQ(t.shown(2), 0) << "the sequence starts at its first step";
    t.tut->UpdateCount();
    // A seen key asked for meanwhile (a station starting late).
    t.tut->CheckPref("B_Cheese", 1);
    // The wait of the seen key runs out while B_Fries is on screen; it must not replace the
    // current key or end the phase.
    t.l.d.advance(7.1);
    EXPECT_EQ(t.tut->currentPref, "B_Fries");
    EXPECT_TRUE(t.tut->_IsTutorialPhaseActive);
    t.tut->UpdateCount();
    // One advance before the seen check and one after it make step 2, so the check neither moved
    // nor reset the count.
    EXPECT_EQ(t.shown(2), 2);
    EXPECT_EQ(t.key(_GamePlayTutorial::kNoPref), -1);
}

TEST(TutorialQueue, TheEndOfTheLevelHidesTheShownStepAndDropsWaitingChecks) {
    TutorialLevel t(3, {"B_Fries", "B_Lettuce"});
    t.tut->CheckPref("B_Fries", 2);
    t.l.d.advance(7.1);
    // Asked for while B_Fries is on screen, so this check is still waiting when the level ends.
    t.tut->CheckPref("B_Lettuce", 4);
    ASSERT_EQ(t.shown(2), 0);
    t.l.gm->TimeUP();
    EXPECT_EQ(t.shown(2), -1);
    EXPECT_TRUE(t.tut->_IsTutorialPhaseActive) << "the level's end leaves the phase flag";
    t.tut->UpdateCount();
    EXPECT_EQ(t.shown(2), -1) << "nothing more shows over the result";
    // This passes the 7 s of the waiting check, which would have shown by now if the end had not
    // dropped it.
    t.l.d.advance(7.1);
    EXPECT_EQ(t.shown(4), -1);
    // The lesson was cut off before its last step, so its key stays unseen.
    EXPECT_EQ(t.key("B_Fries"), 0);
}

TEST(TutorialQueue, ALevelUpCheckOverTheResultLeavesThePhaseAndTheButtonsAsTheyAre) {
    TutorialLevel t(3, {"B_Fries", "LevelUpPopup"});
    t.tut->CheckPref("B_Fries", 2);
    ASSERT_FALSE(t.pause->interactable);
    t.l.gm->TimeUP();
    // The level-up pop-up asks for its lesson and marks it seen at once.
    t.tut->CheckPref("LevelUpPopup", 7);
    // When the check comes due it finds its key seen, as in the test of a check that finds
    // nothing. There the phase is released; here the level is over, so releasing it would unlock
    // the buttons and start customers behind the result.
    t.l.d.engine().prefs().setInt("LevelUpPopup", 1);
    t.l.d.advance(7.1);
    EXPECT_TRUE(t.tut->_IsTutorialPhaseActive);
    EXPECT_FALSE(t.pause->interactable) << "no pause button over the result";
    EXPECT_FALSE(t.tasks->interactable);
    EXPECT_FALSE(t.l.gm->isInvoking("AddCustomer")) << "no customer schedule after the end";
}

// ---- steps advanced by plates and coins ----

std::string holderFor(const _CustomerOrderController& c) {
    // Looks at the customer's first order only, which must exist: a drink goes to a cup of the
    // cola machine, anything else to the first plate. This matches putFirstDish, which fills the
    // holder for that same order.
    return c.order->orders[0]->productType == _ProductManager::ProductType::Drink ? "/ColaMachine/L0/C1" : "/Plates/P1";
}

TEST(TutorialSteps, AServeAdvancesTheShownSequenceExceptTheBurnAndDessertSteps) {
    struct Case {
        const char* key;
        int id;
        bool advances;
    };
    for (Case c : {Case{"B_Fries", 2, true}, Case{"BurnTutorial", 8, false}, Case{"CTutorial", 10, false}}) {
        SCOPED_TRACE(c.key);
        TutorialLevel t(3, {c.key});
        // The customer is seated before the check. The phase then holds the patience, so the
        // customer is still there to be served after the 7.1 s.
        _CustomerOrderController& customer = t.l.nextSeated();
        t.tut->CheckPref(c.key, c.id);
        t.l.d.advance(7.1);
        ASSERT_EQ(t.tut->currentPref, c.key);
        int before = t.tut->GetCurrentSequenceCount();
        int remaining = customer.remainingOrders;
        std::string holder = holderFor(customer);
        t.l.putFirstDish(holder, customer);
        t.l.holder(holder).OnMouseDown();
        // Proves that the serve went through, so an unchanged count in the burn and dessert cases
        // cannot come from a serve that failed.
        ASSERT_EQ(customer.remainingOrders, remaining - 1) << "served";
        EXPECT_EQ(t.tut->GetCurrentSequenceCount(), before + (c.advances ? 1 : 0));
    }
}

TEST(TutorialSteps, ABinDuringTheTutorialPhaseDoesNothing) {
    TutorialLevel t(3, {"B_Fries"});
    t.l.put("/Plates/P1", "BurgerItem2");
    t.tut->CheckPref("B_Fries", 2);
    int coins = t.l.gm->TotalCoin();
    // The bin is called directly and given half a second. The plate must keep its item and the
    // coins must not change, so the phase blocks the cost as well as the throwing away.
    t.l.holder("/Plates/P1").GotoBin();
    t.l.d.advance(0.5);
    EXPECT_FALSE(t.l.holder("/Plates/P1").isEmpty);
    EXPECT_EQ(t.l.gm->TotalCoin(), coins);
}

TEST(TutorialSteps, ACollectedCoinAdvancesAndInTheFirstBurgerAndHotDogLessonsBringsTheNextCustomer) {
    struct Case {
        const char* key;
        int id;
        bool advances, bringsCustomer;
    };
    for (Case c : {Case{"BurgerCola", 0, true, true}, Case{"SausageOlive", 3, true, true},
                   Case{"B_Fries", 2, true, false}, Case{"CTutorial", 10, false, false}}) {
        SCOPED_TRACE(c.key);
        TutorialLevel t(3, {c.key});
        // With the regular schedule cancelled, a change in customerLeft can only come from the
        // coin.
        t.l.gm->cancelInvoke("AddCustomer");
        t.tut->CheckPref(c.key, c.id);
        t.l.d.advance(7.1);
        ASSERT_EQ(t.tut->currentPref, c.key);
        int left = t.l.gm->customerLeft;
        int before = t.tut->GetCurrentSequenceCount();
        // The coin is made from its template and not left by a served customer, so its game
        // manager has to be set by hand before the tap.
        eng::Object* coin =
            eng::instantiate(*t.l.d.engine().scenes().templateRoot("BurgerCoin"), t.l.gm->Holders[3].get());
        coinTap& tap = *coin->get<coinTap>();
        tap._gameManager = t.l.gm;
        tap.OnMouseDown();
        t.l.d.step(3);
        EXPECT_EQ(t.tut->GetCurrentSequenceCount(), before + (c.advances ? 1 : 0));
        // B_Fries shows that the two effects are separate: its coin advances the lesson but calls
        // nobody.
        EXPECT_EQ(t.l.gm->customerLeft, left - (c.bringsCustomer ? 1 : 0));
    }
}

// ---- the dessert step ----

TEST(TutorialCheck, AFirstDessertWishInTheBurgerWorldAsksForTheDessertStepAtOnce) {
    struct Case {
        const char* world;
        bool asks;
    };
    for (Case c : {Case{"City1", true}, Case{"City2", false}}) {
        SCOPED_TRACE(c.world);
        TutorialLevel t(10, {"CTutorial"}, false, c.world);
        // Level 10 is index 9. Each entry is made to want a dessert before play opens, so it does
        // not matter which customer sits down first.
        for (auto& entry : customerOrderArray::_customerOrderArray->levels[9].customers) entry.CupcakeOn = true;
        t.l.d.advance(4.0);
        _CustomerOrderController& customer = t.l.nextSeated();
        // The wish must be there in both worlds, or the City2 case would pass simply because
        // nobody wanted a dessert.
        ASSERT_TRUE(customer.CupcakeActive);
        EXPECT_EQ(t.shown(10), c.asks ? 0 : -1);
        EXPECT_EQ(t.tut->_IsTutorialPhaseActive, c.asks);
        EXPECT_TRUE(customer.cupcakePopup->activeSelf()) << "the dessert bubble shows either way";
    }
}

}  // namespace

TEST(TutorialGuard, AStepWhoseAdvancingObjectIsMissingOrHiddenIsDroppedAndTheLevelRunsOn) {
    // The first lesson waits for the bun basket, then for the patty box.
    struct Case {
        const char* name;
        int stuckStep;
        bool missing;  // the step names no object (else its object is hidden)
    };
    for (Case c : {Case{"hidden at the first step", 0, false}, Case{"missing at a later step", 1, true}}) {
        SCOPED_TRACE(c.name);
        // No check is made by the test: at level 1 the bun basket asks for the unseen lesson
        // itself, which the phase assertion below confirms.
        TutorialLevel t(1, {"BurgerCola"});
        // The fixture took the advancers away, and without them the tutorial would have no object
        // to find missing or hidden.
        t.tut->advancedBy = t.advancers;
        ASSERT_TRUE(t.tut->_IsTutorialPhaseActive);
        // One case empties the reference of sequence 0, step 1; the other leaves the reference in
        // place and hides the basket it names.
        if (c.missing)
            t.tut->advancedBy.at(0).steps.at(1).reset();
        else
            t.l.d.find("/BunBasket")->setActive(false);
        // The capture starts before the step is due, so the message about the dropped step falls
        // inside it.
        eng::LogCapture log;
        t.l.d.advance(3.2);  // the lesson's first step is due 7 s after the basket asked
        // With the fault at step 1, step 0 must still show and be advanced by a real tap on the
        // basket. The lesson is dropped only when it reaches the step that nothing can advance.
        if (c.stuckStep == 1) {
            ASSERT_EQ(t.shown(0), 0);
            ASSERT_TRUE(t.l.d.tap("/BunBasket"));
            t.l.d.step(20);  // the plate's pop, then the step
        }
        EXPECT_EQ(t.shown(0), -1) << "no step stays on screen";
        EXPECT_FALSE(t.tut->_IsTutorialPhaseActive) << "the clock and the customers go on";
        EXPECT_TRUE(t.buttonsUsable());
        // Dropping a lesson is not finishing it, so the key stays 0.
        EXPECT_EQ(t.key("BurgerCola"), 0) << "the lesson shows again next time";
        EXPECT_EQ(t.tut->currentPref, _GamePlayTutorial::kNoPref);
        EXPECT_TRUE(log.contains("tutorial 0 (\"BurgerCola\") step " + std::to_string(c.stuckStep))) << c.name;
        EXPECT_TRUE(t.l.gm->isInvoking("AddCustomer")) << "the regular schedule is open";
        float clock = t.clock->t;
        t.l.d.advance(1);
        EXPECT_GT(t.clock->t, clock);
    }
}

TEST(TutorialGuard, TheBurgerLessonsNameAnObjectForEveryStep) {
    TutorialLevel t(3);
    t.tut->advancedBy = t.advancers;
    // Advancers are matched to lessons by position, sequence by sequence and step by step, so both
    // sizes must agree before the pairs are compared.
    ASSERT_EQ(t.tut->advancedBy.size(), t.tut->Tutorials.size());
    for (size_t id = 0; id < t.tut->Tutorials.size(); ++id) {
        const auto& steps = t.tut->Tutorials[id].tutorialSequence;
        ASSERT_EQ(t.tut->advancedBy[id].steps.size(), steps.size()) << "sequence " << id;
        for (size_t s = 0; s < steps.size(); ++s) {
            // An empty result here is the state in which the test above sees a lesson dropped, so
            // a step added to the scene needs its advancing object too.
            eng::Object* by = t.tut->advancerOf(static_cast<int>(id), static_cast<int>(s));
            ASSERT_NE(by, nullptr) << id << "/" << s;
            // A step that goes by itself names itself.
            EXPECT_EQ(t.tut->timedStep(static_cast<int>(id), static_cast<int>(s)), by == steps[s].get()) << id << "/" << s;
        }
    }
}
