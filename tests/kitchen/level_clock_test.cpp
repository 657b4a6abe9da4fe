// The level clock on a small level (a bare level controller, the clock, a
// tutorial with one sequence and the timed windows), with the run's real
// achievement and task lists: the clock's end of the level through pauses and
// a tutorial phase, its hand, the developer key, and the timed counting
// windows of tasks and achievements.
#include "kitchen/level_clock.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/kitchen_play.hpp"
#include "kitchen/timer_task_controller.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/log.hpp"
#include "state/task_manager.hpp"

using namespace fk;
using kitchen_tests::ConstantsGuard;

namespace {

// Builds the smallest scene the clock needs, wired by object paths: the controller finds the 25 s
// achievement window through CustomerFastServingTimer, while the 20 s task window is called by the
// tests directly. json::array is spelled out because nlohmann turns a brace list of pairs that
// start with a string into an object.
nlohmann::json clockLevel(float totalGameTime) {
    using nlohmann::json;
    json step = {{"name", "Step0"}, {"active", false}};
    return {
        {"objects",
         json::array({
             {{"name", "LevelController"},
              {"components", json::array({{{"type", "_GameManager"},
                                           {"tutorial", "/Tutorial"},
                                           {"CustomerFastServingTimer", "/Timers/Fast"}}})}},
             {{"name", "Tutorial"},
              {"components",
               json::array({{{"type", "_GamePlayTutorial"},
                             {"gameManager", "/LevelController"},
                             {"Tutorials", json::array({{{"tutorialSequence", json::array({"/Tutorial/Step0"})}}})}}})},
              {"children", json::array({step})}},
             {{"name", "Clock"},
              {"components", json::array({{{"type", "CLock"},
                                           {"totalGameTime", totalGameTime},
                                           {"tutorial", "/Tutorial"},
                                           {"hand", "/Clock/Hand"}}})},
              {"children", json::array({{{"name", "Hand"}, {"components", json::array({{{"type", "Image"}}})}}})}},
             {{"name", "Timers"},
              {"children", json::array({
                               {{"name", "Fast"},
                                {"components", json::array({{{"type", "AchivementTimerTaskController"},
                                                             {"TaskIds", json::array({18, 20, 3})},
                                                             {"totaltaskTime", 25}}})}},
                               {{"name", "ColaRush"},
                                {"components", json::array({{{"type", "_TimerTaskController"},
                                                             {"TaskIds", json::array({"Task6"})},
                                                             {"totaltaskTime", 20}}})}},
                           })}},
         })}};
}

// The guard is declared before the driver, so it exists before the constructor sets the static
// constants and is destroyed after the engine.
struct ClockLevel {
    ConstantsGuard guard;
    eng::TestDriver d{testing_support::gameContent()};
    _GameManager* gm = nullptr;
    CLock* clock = nullptr;
    _GamePlayTutorial* tutorial = nullptr;
    UIcontroller* hub = nullptr;

    // The order matters: the scene is loaded first, then the hub and the optional lists join it,
    // and the pointers are looked up once frames have run. withLists is needed by tests that read
    // tasks or achievements.
    explicit ClockLevel(float totalGameTime = 180, bool withLists = false) {
        MyConstants::CurrentWorld = "City1";
        MyConstants::CurrentLevel = 3;
        d.engine().scenes().addSceneSource("ClockLevel", clockLevel(totalGameTime).dump());
        EXPECT_TRUE(d.loadScene("ClockLevel"));
        hub = &kitchen_tests::addUiHub();
        if (withLists) {
            // The run's kept lists come from the globe screen; here they join the level.
            eng::instantiate(*d.engine().scenes().templateRoot("AchievementCanvas"));
            // The lists get two frames to start up before LoadDetails is called through the task
            // manager's static pointer.
            d.step(2);
            _TaskManager::_taskManager->LoadDetails();  // as the world's pick on the globe does
        }
        d.step(2);
        gm = d.find("/LevelController")->get<_GameManager>();
        clock = d.find("/Clock")->get<CLock>();
        tutorial = d.find("/Tutorial")->get<_GamePlayTutorial>();
    }
    // Game seconds until the level ends (or the limit passes).
    double secondsUntilTheEnd(double limit = 400) {
        // Measured in game time, so the result does not depend on how fast the test runs. If the
        // level never ends, the result is just over the limit, so callers that care must check
        // EndGame too.
        double from = d.engine().time.time;
        d.stepUntil([&] { return gm->EndGame || d.engine().time.time - from > limit; }, 60 * 500);
        return d.engine().time.time - from;
    }
};

// ---- the clock ----

TEST(LevelClock, EndsTheLevelOnceItsTimeHasRunOutFrozenWhilePausedOrInATutorial) {
    struct Case {
        const char* what;
        float total;
        std::function<void(ClockLevel&)> during;  // run at once, before the clock is timed
        double endsAfter;                         // seconds from the start of timing
    };
    // Expected times are the clock's total plus every frozen second. With two pauses, 40 + 50 s of
    // play and 10 + 20 s of pause leave 90 s on the clock after 120 s, so the end comes at 210.
    // The tutorial freezes the clock for all 12 s, its 7 s lead-in included, hence 192.
    const std::vector<Case> cases = {
        {"no pause", 180, [](ClockLevel&) {}, 180},
        {"30 s of pauses in two pieces", 180,
         [](ClockLevel& l) {
             l.d.advance(40);
             l.hub->GamePause = true;
             l.d.advance(10);
             l.hub->GamePause = false;
             l.d.advance(50);
             l.hub->GamePause = true;
             l.d.advance(20);
             l.hub->GamePause = false;
         },
         210},
        {"a tutorial held for 12 s", 180,
         [](ClockLevel& l) {
             l.d.advance(20);
             l.tutorial->CheckPref("Intro", 0);  // 7 s before its step, 5 s on screen
             l.d.advance(12);
             l.tutorial->UpdateCount();
         },
         192},
        {"a one-minute level", 60, [](ClockLevel&) {}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClockLevel l(c.total);
        // Read before the case's actions run, so the pauses and play inside them are part of the
        // time compared with endsAfter.
        double start = l.d.engine().time.time;
        c.during(l);
        // Only the remainder after the actions, about 90 s in the two-pause case; it is printed to
        // help place a failure.
        double rest = l.secondsUntilTheEnd();
        double took = l.d.engine().time.time - start;
        EXPECT_TRUE(l.gm->EndGame);
        EXPECT_TRUE(l.clock->end);
        EXPECT_NEAR(took, c.endsAfter, 0.05) << "rest " << rest;
    }
}

TEST(LevelClock, TheHandShowsTheShareOfTimeUsedAndTheEndIsLoggedOnce) {
    ClockLevel l(180);
    // Drops events from setting up the level, so the counts below cover this clock alone.
    eng::analytics().clear();
    l.d.advance(90);
    EXPECT_NEAR(l.d.find("/Clock/Hand")->get<eng::Image>()->fillAmount, 0.5f, 0.01f);
    l.secondsUntilTheEnd();
    // Running on past the end gives a repeated log entry or an overfilled hand the chance to show.
    l.d.advance(5);
    EXPECT_FLOAT_EQ(l.d.find("/Clock/Hand")->get<eng::Image>()->fillAmount, 1.f);
    // The end is reported to two services under different names; the app event also carries the
    // scene name and the world.
    int custom = 0, app = 0;
    for (const auto& e : eng::analytics().events()) {
        if (e.service == eng::AnalyticsEvent::Service::Custom && e.name == "GameTimesUp") ++custom;
        if (e.service == eng::AnalyticsEvent::Service::App && e.name == "GameTimesUp: ClockLevel LevelCity1") ++app;
    }
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(app, 1);
}

TEST(LevelClock, ALevelWithoutTimeEndsAtOnceAndSaysSo) {
    // Capturing starts before the level is built, so a message logged while it loads is caught as
    // well.
    eng::LogCapture log;
    ClockLevel l(0);
    l.d.step();
    EXPECT_TRUE(l.gm->EndGame);
    EXPECT_TRUE(log.contains("totalGameTime"));
}

TEST(LevelClock, TheZKeyEndsTheLevelOnlyInADevelopmentBuildAndOnlyWhileTheClockRuns) {
    ClockLevel l(180);
    l.d.advance(10);
    // Both letter cases are pressed: the small one while paused, where it must do nothing in any
    // build, and the capital one with the clock running.
    l.hub->GamePause = true;
    l.d.pressKey('z');
    EXPECT_FALSE(l.gm->EndGame) << "a paused clock ignores the key";
    l.hub->GamePause = false;
    l.d.pressKey('Z');
    l.d.step();
    // The expected result follows the build, so the same test holds with development keys on or
    // off.
    EXPECT_EQ(l.gm->EndGame, CLock::developmentKeys());
    if (!CLock::developmentKeys()) {
        // After 10 of 180 s the share used is about 0.056; a value below 0.1 shows the key did not
        // push the clock forward.
        EXPECT_LT(l.clock->t, 0.1f);
    }
}

// ---- timed counting windows ----

struct Windows : ::testing::Test {
    ClockLevel l{180, true};
    _TimerTaskController& cola() { return *l.d.find("/Timers/ColaRush")->get<_TimerTaskController>(); }
    AchivementTimerTaskController& fast() { return *l.d.find("/Timers/Fast")->get<AchivementTimerTaskController>(); }
    static _TaskDetail& task(const std::string& id) { return *_TaskManager::_taskManager->task.at(id); }
    // An id without a row gives -1, so a missing achievement cannot pass for a count of 0.
    static int achievement(int id) {
        return kitchen_tests::achievementCount(*AchivementController::_achivementController, id);
    }
    // Events at these times (seconds from now); several at one time come in one frame.
    template <class F> void eventsAt(const std::vector<double>& times, F&& event) {
        double start = l.d.engine().time.time;
        for (double at : times) {
            double wait = start + at - l.d.engine().time.time;
            if (wait > 1e-6) l.d.advance(wait);
            event();
        }
    }
};

TEST_F(Windows, ATaskCountsOnlyServesWithinTheWindowOfItsFirstServe) {
    ASSERT_NE(_TaskManager::_taskManager.get(), nullptr);
    // The serve times below only make sense if three serves complete the task.
    ASSERT_EQ(task("Task6").TotalReqCount, 3);
    // Serves at 0, 5 and 12 seconds: three within 20 s.
    eventsAt({0, 5, 12}, [&] { cola().StartTimerTask(); });
    EXPECT_TRUE(task("Task6").Completed);
    EXPECT_FALSE(cola().starttimer) << "completion closes the window";
}

TEST_F(Windows, AServeAfterTheWindowRanOutStartsCountingAgain) {
    eventsAt({0, 5}, [&] { cola().StartTimerTask(); });
    EXPECT_EQ(task("Task6").curentcount, 2);
    // 5 + 15.1 s puts this just beyond the 20 s window, which is counted from the first serve and
    // not extended by the second.
    l.d.advance(15.1);  // 20 s after the first serve
    EXPECT_FALSE(cola().starttimer);
    EXPECT_EQ(task("Task6").curentcount, 1) << "a closed task window leaves its count at 1";
    l.d.advance(4.9);
    cola().StartTimerTask();  // at 25 s: a new window
    EXPECT_TRUE(cola().starttimer);
    // The count was already 1 before this serve and stays 1, so the serve that opens a window sets
    // the count instead of adding to it.
    EXPECT_EQ(task("Task6").curentcount, 1);
    EXPECT_FALSE(task("Task6").Completed);
}

TEST_F(Windows, ASecondServeInTheFrameThatOpenedTheWindowCounts) {
    // The task needs three serves, so it completes only if the second one at time 0 is counted;
    // were it lost, the count would stop at 2.
    eventsAt({0, 0, 5}, [&] { cola().StartTimerTask(); });
    EXPECT_TRUE(task("Task6").Completed);
}

TEST_F(Windows, ServedCustomersFeedTheFastServingAchievementsInOrderWhileAchievement3IsOpen) {
    // Customers fully served one after another within 25 s: 18 (2) completes with
    // the second and closes the window; the third opens a new one, in which 20
    // and 3 count on.
    eventsAt({0, 2, 4, 6}, [&] { l.gm->AfterCustomerServed(); });
    // The controller's own total takes in all four customers, however the windows open and close.
    EXPECT_EQ(l.gm->customerServed, 4);
    AchivementController& list = *AchivementController::_achivementController;
    EXPECT_TRUE(list.CheckStatus(18, ""));
    EXPECT_FALSE(list.CheckStatus(20, ""));
    // The serve at 4 s opened this window and the one at 6 s fell inside it, so it is still
    // running.
    EXPECT_TRUE(fast().starttimer);
    EXPECT_EQ(achievement(20), 2);
    EXPECT_EQ(achievement(3), 2);
}

TEST_F(Windows, AnAchievementWindowThatRunsOutLeavesTheOpenAchievementsAt0) {
    eventsAt({0}, [&] { l.gm->AfterCustomerServed(); });
    EXPECT_EQ(achievement(3), 1);
    // Just over the 25 s of the window, with no second customer to complete 18.
    l.d.advance(25.1);
    EXPECT_FALSE(fast().starttimer);
    // Achievements drop to 0 here, unlike a task, whose count is left at 1 when its window closes.
    for (int id : {18, 20, 3}) EXPECT_EQ(achievement(id), 0) << id;
}

}  // namespace
