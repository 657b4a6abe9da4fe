// Wall-clock cooldowns on the injectable device clock and the real
// preferences file: the first run, a restart in the middle of a cooldown, the
// remaining-time text, a clock set back, the free video button's timer, the
// visit boxes and the bookkeeping of time away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "state/reward_video_timer.hpp"
#include "state/time_controller.hpp"
#include "state/timer.hpp"
#include "state/welcome_back.hpp"
#include "state_test_support.hpp"

using namespace fk;
using state_tests::savedIn;
using state_tests::TempFolder;
using state_tests::at;
using state_tests::plusSeconds;

namespace {

// Tests derive their times from this one moment. Its ticks are 100 nanoseconds long, so a second
// is 1e7 ticks and a millisecond is 10000; the preferences hold a cooldown's start as that tick
// count in decimal text.
const eng::DateTime Start{2024, 3, 9, 14, 30, 0, 0};

// The fields are set after the component is added but before the caller's first step, so the timer
// must not read them until that step. Two chests made with the default keys in the same save
// folder share one stored cooldown, which is what the restart tests rely on.
template <class T = Timer>
T* chest(float ms, const std::string& key = "ChestTimerTest", const std::string& first = "ChestFirstTest") {
    auto* t = eng::createObject("Chest")->add<T>();
    t->msToWait = ms;
    t->KEY = key;
    t->IsFirstTime = first;
    return t;
}

TEST(Cooldown, TheFirstRunStartsTheCooldownAndItIsOverAfterItsWait) {
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    Timer* t = chest(60000);
    d.step();
    EXPECT_EQ(d.engine().prefs().getInt("ChestFirstTest", 0), 1);
    EXPECT_EQ(d.engine().prefs().getString("ChestTimerTest"), std::to_string(Start.ticks()));
    EXPECT_TRUE(t->amountClaimed);
    EXPECT_FALSE(t->readyToClaim);

    // 59 of the 60 seconds have gone, which leaves exactly one.
    d.deviceClock()->advanceSeconds(59);
    d.step();
    EXPECT_TRUE(t->isTimerRunning);
    EXPECT_FALSE(t->readyToClaim);
    EXPECT_EQ(t->r, "0h 00m 01s");
    EXPECT_FLOAT_EQ(t->remainingTime, 1);

    // The clock now stands exactly at the end of the wait: the limit itself already counts as
    // over.
    d.deviceClock()->advanceSeconds(1);
    d.step();
    EXPECT_TRUE(t->readyToClaim);
    EXPECT_FALSE(t->amountClaimed);
    EXPECT_FALSE(t->isTimerRunning);

    // Claiming starts the next cooldown from the device clock's present time, 60 seconds after
    // Start, and not from the old start plus the wait.
    t->ChestClick();
    EXPECT_FALSE(t->readyToClaim);
    EXPECT_EQ(d.engine().prefs().getString("ChestTimerTest"), std::to_string(plusSeconds(Start, 60).ticks()));
}

struct AwayCase {
    const char* what;
    double awaySeconds;  // after quitting with 10 minutes left
    bool ready;
    const char* text;  // on the first frame, while running
};

TEST(Cooldown, ResumesFromItsStoredStartAfterARestart) {
    const AwayCase cases[] = {
        {"back after 15 minutes", 15 * 60, true, ""},
        {"back after 4 minutes", 4 * 60, false, "0h 06m 00s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // A 30 minute cooldown left after 20 minutes has 10 to go. Fifteen minutes away is more
        // than that, so the chest is ready; four minutes away leaves 10 - 4 = 6, shown as "0h 06m
        // 00s".
        eng::DateTime quitAt = plusSeconds(Start, 20 * 60);
        {
            // The inner block destroys the first engine before the second one opens the same save
            // folder.
            eng::TestDriver d(at(folder, Start));
            chest(30 * 60 * 1000.f);
            d.step();
            d.deviceClock()->set(quitAt);
            // One frame runs at the moment of quitting, so the timer sees the later clock; its
            // stored start must still be Start afterwards.
            d.step();
        }
        eng::TestDriver d(at(folder, plusSeconds(quitAt, c.awaySeconds)));
        Timer* t = chest(30 * 60 * 1000.f);
        d.step();
        EXPECT_EQ(t->readyToClaim, c.ready);
        if (!c.ready) {
            EXPECT_EQ(t->r, c.text);
        }
    }
}

struct TextCase {
    double seconds;
    const char* text;
};

// Parts of a second are cut off, not rounded: 119.6 s reads as 1 minute 59. Hours do not roll over
// into days, so 86400 s is "24h 00m 00s". 7509 s is 2 * 3600 + 5 * 60 + 9.
TEST(Cooldown, TheRemainingTimeReadsInHoursMinutesAndSeconds) {
    const TextCase cases[] = {
        {119.6, "0h 01m 59s"}, {7509, "2h 05m 09s"},   {59.99, "0h 00m 59s"},
        {3600, "1h 00m 00s"},  {86400, "24h 00m 00s"},
    };
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    Timer* t = chest(1000);
    // This step gets the first run out of the way. In the loop the clock stands still, so after
    // each ChestClick the time left is the whole new wait.
    d.step();
    for (const auto& c : cases) {
        t->msToWait = static_cast<float>(c.seconds * 1000);
        t->ChestClick();
        d.step();
        EXPECT_EQ(t->r, c.text) << c.seconds << " s";
        EXPECT_EQ(Timer::format(c.seconds), c.text);
    }
}

// The text is kept between frames, so it must still read exactly what the time
// left is on every frame: across second, minute and hour boundaries, with the
// clock moving by uneven steps, standing still, and jumping.
TEST(Cooldown, TheRemainingTimeTextIsExactOnEveryFrame) {
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    // 7,201,500 ms, a whole number that a float holds exactly because it is below 2^24. The 40
    // rounds advance about 5470 s in all, less than the 7201.5 s wait, so the timer is still
    // running in the last round.
    Timer* t = chest(2 * 3600 * 1000.f + 1500);
    d.step();
    int64_t ticks = 0;
    const double steps[] = {0.37, 0.0, 0.63, 0.999, 0.001, 59.0, 0.5, 1739.2, 0.3, 0.0001, 1.7};
    for (int round = 0; round < 40; ++round) {
        const double dt = steps[round % std::size(steps)];
        d.deviceClock()->advanceSeconds(dt);
        // Each step is cut to whole ticks by itself before it is added, so the sum may differ from
        // the ticks of the summed seconds. The step of 0.0001 s is about 1000 ticks, a tenth of a
        // millisecond.
        ticks += static_cast<int64_t>(dt * 1e7);
        d.step();
        ASSERT_TRUE(t->isTimerRunning) << "after " << ticks << " ticks";
        // The integer division drops the unfinished millisecond before the float subtraction. The
        // expected text depends on this order, since a text can change on a fraction of a second.
        const double left = (t->msToWait - static_cast<float>(ticks / 10000)) / 1000.0;
        EXPECT_EQ(t->r, Timer::format(left)) << "after " << ticks << " ticks";
    }
}

TEST(Cooldown, AClockSetBackRunsTheCooldownAgainInFullFromThere) {
    TempFolder folder;
    // Two hours before Start, 12:30 on the same day.
    eng::DateTime earlier = plusSeconds(Start, -2 * 3600);
    {
        eng::TestDriver d(at(folder, Start));
        Timer* t = chest(10 * 60 * 1000.f);
        d.step();
        d.deviceClock()->set(earlier);
        d.step();
        EXPECT_FALSE(t->readyToClaim) << "an earlier clock is no reason to be over";
        EXPECT_EQ(t->r, "0h 10m 00s");
        EXPECT_EQ(d.engine().prefs().getString("ChestTimerTest"), std::to_string(earlier.ticks()));
        // Nine of the ten minutes counted from the moved start.
        d.deviceClock()->set(plusSeconds(earlier, 9 * 60));
        d.step();
        EXPECT_FALSE(t->readyToClaim);
    }
    // The moved start is the one that is kept.
    eng::TestDriver d(at(folder, plusSeconds(earlier, 10 * 60)));
    // The clock reads 12:40, ten minutes after the moved start but still before the original
    // 14:30. The chest can be ready here only if the moved start was stored.
    Timer* t = chest(10 * 60 * 1000.f);
    d.step();
    EXPECT_TRUE(t->readyToClaim);
}

TEST(Cooldown, AStoredStartThatIsNotANumberCountsAsNoStart) {
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    d.engine().prefs().setString("ChestTimerTest", "soon");
    // With the first run marked as done, the timer has to deal with the text "soon". Otherwise it
    // would start a cooldown as on a first run and write the present time over it.
    d.engine().prefs().setInt("ChestFirstTest", 1);
    Timer* t = chest(1000);
    d.step();
    EXPECT_FALSE(t->amountClaimed);
    EXPECT_FALSE(t->readyToClaim);
}

// ---- the free video button ----

struct VideoButton {
    rewardVideoTimer* timer;
    eng::Button* button;
    eng::Text* text;
};

// The button and the countdown text are made before the timer that refers to them. The returned
// pointers do not own anything: the objects belong to the engine and must not be used after its
// driver is gone.
VideoButton videoButton() {
    eng::Object* o = eng::createObject("FreeGem");
    auto* button = o->add<eng::Button>();
    button->interactable = false;  // as the scenes have it: the timer unlocks it
    auto* text = eng::createObject("Countdown", o)->add<eng::Text>();
    auto* t = o->add<rewardVideoTimer>();
    t->msToWait = 600000;
    t->KEY = "VideoTimerTest";
    t->IsFirstTime = "VideoFirstTest";
    t->FreeGem = button;
    t->hasText = true;
    t->timer = text;
    return {t, button, text};
}

TEST(VideoCooldown, IsReadyAtOnceOnTheFirstRunAndLockedForItsCooldownAfterAPayment) {
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    VideoButton v = videoButton();
    d.step();
    EXPECT_TRUE(v.timer->readyToClaim);
    EXPECT_TRUE(v.button->interactable);
    EXPECT_EQ(d.engine().prefs().getInt("VideoFirstTest", 0), 1);
    // Here the video timer differs from the plain Timer, which stores a start on its first run.
    EXPECT_FALSE(d.engine().prefs().has("VideoTimerTest")) << "no cooldown runs before a video has paid";

    // Leftover text, so that the empty string below proves that ChestClick clears the countdown.
    v.text->text = "old";
    v.timer->ChestClick();
    EXPECT_FALSE(v.button->interactable);
    EXPECT_FALSE(v.timer->readyToClaim);
    EXPECT_EQ(v.text->text, "");
    // 600 - 61 = 539 seconds are left, which is 8 minutes 59.
    d.deviceClock()->advanceSeconds(61);
    d.step();
    EXPECT_EQ(v.text->text, "0h 08m 59s");
    EXPECT_FALSE(v.button->interactable);
    // 61 + 540 = 601 seconds in all, one past the wait.
    d.deviceClock()->advanceSeconds(9 * 60);
    d.step();
    EXPECT_TRUE(v.button->interactable);
    EXPECT_TRUE(v.timer->readyToClaim);
}

// After the restart the first run is marked as done but no start is stored. That pair must mean
// ready; if it meant a running cooldown, the button would stay locked with nothing to end it.
TEST(VideoCooldown, AButtonWhoseCooldownNeverStartedIsUsableAfterARestart) {
    TempFolder folder;
    {
        eng::TestDriver d(at(folder, Start));
        VideoButton v = videoButton();
        d.step();
        v.button->interactable = false;  // the first video was asked for, then skipped: nothing paid
    }
    eng::TestDriver d(at(folder, plusSeconds(Start, 30)));
    VideoButton v = videoButton();
    d.step();
    EXPECT_TRUE(v.timer->readyToClaim);
    EXPECT_TRUE(v.button->interactable);
}

TEST(VideoCooldown, ARestartInTheMiddleOfTheCooldownKeepsTheButtonLockedUntilItIsOver) {
    TempFolder folder;
    {
        eng::TestDriver d(at(folder, Start));
        VideoButton v = videoButton();
        d.step();
        v.timer->ChestClick();
    }
    eng::TestDriver d(at(folder, plusSeconds(Start, 4 * 60)));
    VideoButton v = videoButton();
    d.step();
    EXPECT_FALSE(v.button->interactable);
    EXPECT_EQ(v.text->text, "0h 06m 00s");
    d.deviceClock()->advanceSeconds(6 * 60);
    d.step();
    EXPECT_TRUE(v.button->interactable);
}

// ---- visit boxes ----

struct VisitCase {
    const char* what;
    size_t ticks, boxes;
    int count;
    bool ready;
    int countAfter;
    std::vector<bool> marked;  // per index of the longer list: tick shown / box blue
};

// The marks go from index 0 up to and including the count, so a count of 1 marks two entries. A
// count of 5 with three ticks and two boxes must stop at the end of each list. When the cooldown
// is over, the count goes up first and the marks follow the new value: 0 becomes 1.
TEST(WelcomeBackVisits, MarksOnlyTheVisitsItsListsHold) {
    const VisitCase cases[] = {
        {"two visits so far", 3, 3, 1, false, 1, {true, true, false}},
        {"more visits than boxes", 3, 2, 5, false, 5, {true, true, true}},
        {"an over cooldown counts one more", 3, 3, 0, true, 1, {true, true, false}},
        {"no boxes at all", 0, 0, 2, false, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        eng::TestDriver d(at(folder, Start));
        auto* w = eng::createObject("Welcome")->add<WelcomeBack>();
        w->KEY = "WelcomeTest";
        w->msToWait = 1000;
        w->count = c.count;
        w->readyToClaim = c.ready;
        eng::Object* popup = eng::createObject("Popup");
        popup->setActive(false);
        w->popupUp = popup;
        std::vector<eng::Object*> ticks, boxes;
        for (size_t i = 0; i < c.ticks; ++i) {
            ticks.push_back(eng::createObject("Tick" + std::to_string(i)));
            ticks.back()->setActive(false);
            w->ticks.push_back(ticks.back());
        }
        for (size_t i = 0; i < c.boxes; ++i) {
            boxes.push_back(eng::createObject("Box" + std::to_string(i)));
            boxes.back()->add<eng::Image>()->picture.name = "grey";
            w->boxes.push_back(boxes.back());
        }
        w->blue.name = "blue";
        // The component waits half a second before it acts. The two advances reach 0.4 s and 0.6
        // s, one on each side of that moment.
        d.advance(0.4);
        EXPECT_EQ(w->count, c.count) << "nothing before half a second";
        d.advance(0.2);
        EXPECT_EQ(w->count, c.countAfter);
        EXPECT_EQ(popup->activeSelf(), c.ready);
        // The key is absent unless the visit was counted, so looking in during a cooldown does not
        // start it again.
        EXPECT_EQ(d.engine().prefs().has("WelcomeTest"), c.ready);
        // The marks are as long as the longer list, so each list checks its own length before it
        // is read.
        for (size_t i = 0; i < c.marked.size(); ++i) {
            if (i < ticks.size()) {
                EXPECT_EQ(ticks[i]->activeSelf(), c.marked[i]) << "tick " << i;
            }
            if (i < boxes.size()) {
                EXPECT_EQ(boxes[i]->get<eng::Image>()->picture.name, c.marked[i] ? "blue" : "grey") << "box " << i;
            }
        }
    }
}

// ---- time away ----

struct TimeControllerGuard {
    // These values are static and outlive the engine, so without the reset a later test in the
    // same process would start with the time away left by this one.
    ~TimeControllerGuard() {
        TimeController::timeAfterLastRun = 0;
        TimeController::PausedTime = 0;
        TimeController::deltaTime = 0;
        TimeController::bInit = false;
    }
};

TEST(TimeAway, APauseCountsOnceAndTheGapSinceTheLastRunOnEveryFrame) {
    TimeControllerGuard guard;
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    auto* tc = eng::createObject("Time")->add<TimeController>();
    d.step();
    EXPECT_EQ(TimeController::instance.get(), tc);
    EXPECT_TRUE(TimeController::bInit);
    float frame = static_cast<float>(d.backend().frameTime());
    EXPECT_FLOAT_EQ(TimeController::deltaTime, frame);

    d.engine().applicationPause(true);
    d.deviceClock()->advanceSeconds(30);
    d.engine().applicationPause(false);
    EXPECT_FLOAT_EQ(TimeController::PausedTime, 30);
    d.step();
    // The 30 seconds of the pause are added to the first frame after it and are gone from the next
    // one.
    EXPECT_FLOAT_EQ(TimeController::deltaTime, frame + 30);
    d.step();
    EXPECT_FLOAT_EQ(TimeController::deltaTime, frame);

    TimeController::timeAfterLastRun = 12;
    // Two frames are run to show that the 12 seconds are added on each of them: the second still
    // reads frame + 12, neither frame alone nor frame + 24.
    d.step(2);
    EXPECT_FLOAT_EQ(TimeController::deltaTime, frame + 12);
}

}  // namespace
