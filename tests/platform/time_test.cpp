// Timed calls and routines on the scaled and unscaled clocks.
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/routine.hpp"
#include "support/engine_test.hpp"

using namespace eng;

namespace {

// A behaviour whose routines write down what they reached, with the frame number.
class Waiter : public Behaviour {
public:
    std::vector<std::string> seen;
    int pings = 0;
    bool flag = false;
    void Ping() { ++pings; }
    // The label carries the frame it was written in, as in "end@7", so a case can compare the
    // whole string to pin the frame, or cut it at the '@' to compare order alone.
    void mark(const std::string& s) { seen.push_back(s + "@" + std::to_string(engine().time.frameCount)); }

    // "begin" is written inside startRoutine itself, because the body runs up to its first
    // co_await before that call returns. The wait is on scaled time, so a time scale of zero holds
    // "end" back.
    Routine gameWait(double s) {
        mark("begin");
        co_await seconds(s);
        mark("end");
    }
    Routine realWait(double s) {
        co_await realSeconds(s);
        mark("real");
    }
    Routine frameWait() {
        co_await nextFrame();
        mark("frame");
    }
    Routine condition() {
        // The lambda reads flag through this, so setting the field from outside is enough to let
        // the routine go on at a later frame.
        co_await until([this] { return flag; });
        mark("flag");
    }
    Routine forever() {
        for (;;) {
            co_await seconds(0.1);
            mark("tick");
        }
    }
    Routine inner() {
        mark("inner-begin");
        co_await seconds(0.5);
        mark("inner-end");
    }
    Routine outer() {
        // The outer routine goes on only once the inner one has run to its end, so one
        // startRoutine call on outer drives both and "outer-after" follows "inner-end".
        co_await inner();
        mark("outer-after");
    }
    static void describe(TypeBuilder<Waiter>& t) { t.method("Ping", &Waiter::Ping); }
};

class Time_ : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each case, but the type names are registered once per process; the
        // static carries that fact from one fixture object to the next.
        static bool registered = false;
        if (!registered) {
            testing_support::registerTestTypes();
            registry().add<Waiter>("TestWaiter");
            registered = true;
        }
        waiter = createObject("W")->add<Waiter>();
        driver.step();
    }
    // The driver is built with the fixture, before SetUp runs, so createObject there already has
    // an engine. A new fixture per case means a fresh clock.
    TestDriver driver{testing_support::testContent()};
    Waiter* waiter = nullptr;
    double now() { return driver.engine().time.time; }
};

TEST_F(Time_, InvokeOnceAfterItsDelay) {
    waiter->invoke("Ping", 1.0f);
    EXPECT_TRUE(waiter->isInvoking("Ping"));
    // The two advances bracket the due time: 0.95 is just short of 1.0, and 1.05 is just past it.
    driver.advance(0.95);
    EXPECT_EQ(waiter->pings, 0);
    driver.advance(0.1);
    EXPECT_EQ(waiter->pings, 1);
    EXPECT_FALSE(waiter->isInvoking("Ping"));
    driver.advance(2);
    EXPECT_EQ(waiter->pings, 1);
}

TEST_F(Time_, SeveralPendingCallsOfOneNameAndCancel) {
    waiter->invoke("Ping", 1);
    waiter->invoke("Ping", 2);
    waiter->invoke("Ping", 3);
    // At 1.5 only the call due at 1 has run; at 2.5 the one due at 2 has too. The third, due at 3,
    // is still pending when the name is cancelled.
    driver.advance(1.5);
    EXPECT_EQ(waiter->pings, 1);
    EXPECT_TRUE(waiter->isInvoking("Ping"));
    driver.advance(1.0);
    EXPECT_EQ(waiter->pings, 2);
    waiter->cancelInvoke("Ping");
    EXPECT_FALSE(waiter->isInvoking());
    driver.advance(2);
    EXPECT_EQ(waiter->pings, 2);
}

TEST_F(Time_, RepeatingCallsFirstDelayThenInterval) {
    waiter->invokeRepeating("Ping", 0.5f, 1.0f);
    driver.advance(0.45);
    EXPECT_EQ(waiter->pings, 0);
    driver.advance(0.1);  // 0.55
    EXPECT_EQ(waiter->pings, 1);
    driver.advance(2.0);  // 2.55: calls at 0.5, 1.5, 2.5
    EXPECT_EQ(waiter->pings, 3);
    waiter->cancelInvoke();
    driver.advance(3);
    EXPECT_EQ(waiter->pings, 3);
}

TEST_F(Time_, TimeScaleZeroFreezesGameTimeOnly) {
    waiter->invoke("Ping", 0.5f);
    waiter->startRoutine(waiter->gameWait(0.5));
    waiter->startRoutine(waiter->realWait(0.5));
    waiter->startRoutine(waiter->frameWait());
    driver.engine().time.timeScale = 0;
    double frozen = now();
    // Sixty frames outlast both the half-second real wait and the one-frame wait. The game clock
    // must add exactly nothing meanwhile, hence the exact comparison with the frozen value.
    driver.step(60);  // one real second
    EXPECT_EQ(now(), frozen);
    EXPECT_EQ(waiter->pings, 0);
    ASSERT_EQ(waiter->seen.size(), 3u);  // begin, frame, real
    EXPECT_EQ(waiter->seen[0].substr(0, 5), "begin");
    EXPECT_EQ(waiter->seen[1].substr(0, 5), "frame");
    EXPECT_EQ(waiter->seen[2].substr(0, 4), "real");
    driver.engine().time.timeScale = 1;
    // None of the half second was used up while the clock stood still, so the call and the game
    // wait still need all of it; 0.6 covers that.
    driver.advance(0.6);
    EXPECT_EQ(waiter->pings, 1);
    EXPECT_EQ(waiter->seen.back().substr(0, 3), "end");
}

TEST_F(Time_, ZeroSecondWaitStillYieldsAFrame) {
    uint64_t frame = driver.engine().time.frameCount;
    waiter->startRoutine(waiter->gameWait(0));
    ASSERT_EQ(waiter->seen.size(), 1u);
    EXPECT_EQ(waiter->seen[0], "begin@" + std::to_string(frame));
    driver.step();
    ASSERT_EQ(waiter->seen.size(), 2u);
    EXPECT_EQ(waiter->seen[1], "end@" + std::to_string(frame + 1));
}

TEST_F(Time_, RoutinesWaitForConditionsAndNestedRoutines) {
    waiter->startRoutine(waiter->condition());
    waiter->startRoutine(waiter->outer());
    driver.step(5);
    EXPECT_EQ(waiter->seen.size(), 1u);  // inner-begin
    waiter->flag = true;
    // Six frames are about 0.1 s, well inside the inner routine's 0.5 s wait, so "flag" has to
    // land before "inner-end".
    driver.step();
    driver.advance(0.6);
    std::vector<std::string> labels;
    for (auto& s : waiter->seen) labels.push_back(s.substr(0, s.find('@')));
    EXPECT_EQ(labels, (std::vector<std::string>{"inner-begin", "flag", "inner-end", "outer-after"}));
    EXPECT_EQ(driver.engine().routineCount(), 0u);
}

TEST_F(Time_, RoutinesDieWithTheirObjectAndStopOnDeactivation) {
    waiter->startRoutine(waiter->forever());
    driver.advance(0.35);
    size_t ticks = waiter->seen.size();
    EXPECT_GE(ticks, 3u);
    waiter->object().setActive(false);
    // Deactivation drops the routine at once; no frame is stepped before the count is read.
    EXPECT_EQ(driver.engine().routineCount(), 0u);
    waiter->object().setActive(true);

    LogCapture log;
    waiter->object().setActive(false);
    EXPECT_FALSE(waiter->startRoutine(waiter->forever())) << "no routine on an inactive object";
    EXPECT_TRUE(log.contains("inactive"));
    waiter->object().setActive(true);

    auto h = waiter->startRoutine(waiter->forever());
    EXPECT_TRUE(h);
    Ref<Waiter> ref(waiter);
    destroy(&waiter->object());
    // destroy only marks the object; it goes at the end of a frame, so the Ref is asked after this
    // step.
    driver.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(driver.engine().routineCount(), 0u);
    driver.advance(1);  // nothing resumes on the dead owner (ASan/valgrind would see it)
}

TEST_F(Time_, StopByHandleAndAll) {
    auto a = waiter->startRoutine(waiter->forever());
    waiter->startRoutine(waiter->forever());
    EXPECT_EQ(driver.engine().routineCount(), 2u);
    waiter->stopRoutine(a);
    EXPECT_EQ(driver.engine().routineCount(), 1u);
    waiter->stopAllRoutines();
    EXPECT_EQ(driver.engine().routineCount(), 0u);
}

TEST_F(Time_, TimedCallsDieWithTheirOwnerAndUnknownNamesAreIgnored) {
    waiter->invoke("Ping", 0.5f);
    LogCapture log;
    waiter->invoke("Pong", 0.5f);
    // The bad name is reported when the call is requested, not when it would come due.
    EXPECT_TRUE(log.contains("no method 'Pong'"));
    EXPECT_FALSE(waiter->isInvoking("Pong"));
    destroy(&waiter->object());
    driver.advance(1);  // the call to the dead owner is dropped, not made
}

TEST(DateTimeTest, TicksRoundTripAndKnownValues) {
    struct Case {
        DateTime t;
        int64_t ticks;
        int weekday;
    };
    // Ticks are 100 ns units from 1 January of year 1, and weekdays count from Sunday as 0. The
    // 2024 row is 738944 whole days of 864000000000 ticks plus 45015.25 s for 12:30:15.250. The
    // last row takes its ticks from the method itself, so it is there for the round trip and the
    // weekday.
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0}, 0, 1},
        {{1970, 1, 1, 0, 0, 0, 0}, 621355968000000000LL, 4},
        {{2024, 2, 29, 12, 30, 15, 250}, 638448066152500000LL, 4},
        {{2026, 12, 27, 23, 59, 59, 0}, DateTime{2026, 12, 27, 23, 59, 59, 0}.ticks(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.t.ticks(), c.ticks) << c.t.iso8601();
        EXPECT_EQ(DateTime::fromTicks(c.ticks), c.t);
        EXPECT_EQ(c.t.dayOfWeek(), c.weekday) << c.t.iso8601();
    }
    DateTime parsed;
    ASSERT_TRUE(DateTime::parseIso8601("2025-07-04T08:09:10", parsed));
    EXPECT_EQ(parsed, (DateTime{2025, 7, 4, 8, 9, 10, 0}));
    EXPECT_FALSE(DateTime::parseIso8601("2025-13-04T08:09:10", parsed));
    EXPECT_FALSE(DateTime::parseIso8601("yesterday", parsed));
}

TEST(RandomTest, SeededSourceRepeats) {
    Random a(42), b(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    EXPECT_EQ(a.range(5, 5), 5);
    // The upper bound is exclusive, so range(0, 3) gives 0, 1 or 2; the equal bounds above are the
    // special case that returns the bound itself.
    for (int i = 0; i < 100; ++i) {
        int v = a.range(0, 3);
        EXPECT_TRUE(v >= 0 && v < 3);
    }
}

}  // namespace
