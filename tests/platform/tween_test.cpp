// Tweens: the easing curves, each property's path over time, replacement,
// clocks, delays, "from" forms, completion calls and killing.
#include <gtest/gtest.h>

#include <functional>

#include "anim_test_types.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"

using namespace eng;
using anim_testing::EventSink;
using anim_testing::TestTint;

namespace {

// One row of the curve table: the two inner points tell curves apart that share their end points.
struct EaseCase {
    const char* name;
    Ease ease;
    float quarter, half;  // f(0.25), f(0.5); every curve has f(0) = 0 and f(1) = 1
};

// Reference values of the standard (Penner) curves.
const EaseCase kEases[] = {
    {"Linear", Ease::Linear, 0.25f, 0.5f},
    {"InQuad", Ease::InQuad, 0.0625f, 0.25f},
    {"OutQuad", Ease::OutQuad, 0.4375f, 0.75f},
    {"InOutQuad", Ease::InOutQuad, 0.125f, 0.5f},
    {"InCubic", Ease::InCubic, 0.015625f, 0.125f},
    {"OutCubic", Ease::OutCubic, 0.578125f, 0.875f},
    {"InOutCubic", Ease::InOutCubic, 0.0625f, 0.5f},
    {"InQuart", Ease::InQuart, 0.00390625f, 0.0625f},
    {"OutQuart", Ease::OutQuart, 0.68359375f, 0.9375f},
    {"InOutQuart", Ease::InOutQuart, 0.03125f, 0.5f},
    {"InQuint", Ease::InQuint, 0.0009765625f, 0.03125f},
    {"OutQuint", Ease::OutQuint, 0.7626953f, 0.96875f},
    {"InOutQuint", Ease::InOutQuint, 0.015625f, 0.5f},
    {"InSine", Ease::InSine, 0.0761205f, 0.2928932f},
    {"OutSine", Ease::OutSine, 0.3826834f, 0.7071068f},
    {"InOutSine", Ease::InOutSine, 0.1464466f, 0.5f},
    {"InExpo", Ease::InExpo, 0.0055243f, 0.03125f},
    {"OutExpo", Ease::OutExpo, 0.8232233f, 0.96875f},
    {"InOutExpo", Ease::InOutExpo, 0.015625f, 0.5f},
    {"InCirc", Ease::InCirc, 0.0317542f, 0.1339746f},
    {"OutCirc", Ease::OutCirc, 0.6614378f, 0.8660254f},
    {"InOutCirc", Ease::InOutCirc, 0.0669873f, 0.5f},
    {"InBack", Ease::InBack, -0.0641366f, -0.0876975f},
    {"OutBack", Ease::OutBack, 0.8174097f, 1.0876975f},
    {"InOutBack", Ease::InOutBack, -0.0996818f, 0.5f},
    {"InElastic", Ease::InElastic, -0.0055243f, -0.015625f},
    {"OutElastic", Ease::OutElastic, 0.9116117f, 1.015625f},
    {"InOutElastic", Ease::InOutElastic, 0.0119694f, 0.5f},
    {"InBounce", Ease::InBounce, 0.0273438f, 0.234375f},
    {"OutBounce", Ease::OutBounce, 0.4726562f, 0.765625f},
    {"InOutBounce", Ease::InOutBounce, 0.1171875f, 0.5f},
};

TEST(Ease, EveryCurveAtChosenTimes) {
    // The enum's last value plus one is the number of curves, so this holds only while InOutBounce
    // stays last and the values run from 0 without gaps. A curve added before it without a row
    // here stops the build.
    static_assert(std::size(kEases) == static_cast<size_t>(Ease::InOutBounce) + 1, "a curve is missing from the table");
    for (const auto& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(applyEase(c.ease, 0), 0, 1e-6);
        // The quad rows show how the values come about: InQuad is 0.25 squared = 0.0625, OutQuad
        // is 1 - 0.75 squared = 0.4375, and InOutQuad is 2 * 0.0625 = 0.125. The tolerance leaves
        // room for table values rounded to seven decimals.
        EXPECT_NEAR(applyEase(c.ease, 0.25f), c.quarter, 2e-6);
        EXPECT_NEAR(applyEase(c.ease, 0.5f), c.half, 2e-6);
        EXPECT_NEAR(applyEase(c.ease, 1), 1, 1e-6);
    }
}

TEST(Ease, PureFunctionsMeetTheirEnds) {
    using Fn = float (*)(float);
    // These are called directly and not through applyEase, so the formulas themselves have to
    // reach 0 and 1. The back and elastic ones leave the range from 0 to 1 on the way, which makes
    // their ends worth checking.
    const Fn ends[] = {easing::inBack, easing::outBack, easing::inOutBack, easing::inElastic, easing::outElastic,
                       easing::inOutElastic, easing::inBounce, easing::outBounce, easing::inOutBounce, easing::inOutCirc};
    for (Fn f : ends) {
        EXPECT_NEAR(f(0), 0, 1e-5);
        EXPECT_NEAR(f(1), 1, 1e-5);
    }
}

class Tweens : public ::testing::Test {
protected:
    void SetUp() override {
        obj = createObject("Mover");
        driver.step();
    }
    // The driver is made with the fixture, before SetUp creates the object in its engine, and a
    // new one is made for each case, so no tween carries over.
    TestDriver driver{anim_testing::animContent()};
    Object* obj = nullptr;
};

struct MoveCase {
    const char* name;
    Ease ease;
    // The share of the way covered at half time, which is the ease's value at 0.5.
    float fractionAtHalf;
};

TEST_F(Tweens, MoveToAtHalfTimeFollowsItsEase) {
    const MoveCase cases[] = {{"linear", Ease::Linear, 0.5f}, {"out quad", Ease::OutQuad, 0.75f}, {"in cubic", Ease::InCubic, 0.125f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts again from 2,0, away from the origin, so a tween that ignored its
        // start value would give a wrong x. With OutQuad the half-way point is 2 + 8 * 0.75 = 8
        // across and 4 * 0.75 = 3 up.
        obj->setPosition({2, 0, 0});
        tween(obj).moveTo({10, 4, 0}, 1).ease(c.ease);
        driver.advance(0.5);
        EXPECT_NEAR(obj->position().x, 2 + 8 * c.fractionAtHalf, 1e-3);
        EXPECT_NEAR(obj->position().y, 4 * c.fractionAtHalf, 1e-3);
        driver.advance(0.6);
        // At 1.1 s the tween is past its end, and the target has to be met exactly, not merely to
        // within rounding.
        EXPECT_EQ(obj->position(), Vec3(10, 4, 0)) << "lands exactly";
        EXPECT_FALSE(isTweening(obj));
    }
}

// Each property at half time and at the end (linear, one second).
struct PropertyCase {
    const char* name;
    std::function<void(Object&)> start;
    // Reads the one number the case watches. The colour cases ignore the object passed in and read
    // a captured TestTint instead.
    std::function<float(Object&)> read;
    float half, end;
};

TEST_F(Tweens, EachPropertyOverTime) {
    Object* parent = createObject("Parent");
    // The parent's offset of 100 keeps world and local positions apart: a world target of 104 is a
    // local x of 4.
    parent->setLocalPosition({100, 0, 0});
    Object* child = createObject("Child", parent);
    TestTint* tint = child->add<TestTint>();
    TestTint* grandTint = createObject("Grand", child)->add<TestTint>();
    // A few rows read a sum so that one number covers two things. For moveY it is x + y, 100 + 54
    // = 154 at half time, which also shows that x stayed put. For colorTo it is red plus blue, 0.5
    // + 1 = 1.5 on the way from white to blue. The full turn must read 180 and then 360, so the
    // angle is not folded back to 0.
    const PropertyCase cases[] = {
        {"moveLocalTo", [](Object& o) { tween(o).moveLocalTo({4, 0, 0}, 1); }, [](Object& o) { return o.localPosition().x; }, 2, 4},
        {"moveTo is world", [](Object& o) { tween(o).moveTo({104, 0, 0}, 1); }, [](Object& o) { return o.localPosition().x; }, 2, 4},
        {"moveY leaves x", [](Object& o) { tween(o).moveY(108, 1); }, [](Object& o) { return o.position().x + o.position().y; }, 154, 208},
        {"moveLocalZ", [](Object& o) { tween(o).moveLocalZ(-2, 1); }, [](Object& o) { return o.localPosition().z; }, -1, -2},
        {"scaleTo", [](Object& o) { tween(o).scaleTo(3.f, 1); }, [](Object& o) { return o.localScale().y; }, 2, 3},
        {"rotateTo a full turn", [](Object& o) { tween(o).rotateTo(360, 1); }, [](Object& o) { return o.rotation(); }, 180, 360},
        {"fadeTo", [](Object& o) { tween(o).fadeTo(0, 1); }, [tint](Object&) { return tint->color.a; }, 0.5f, 0},
        {"fadeTo leaves children", [](Object& o) { tween(o).fadeTo(0, 1); }, [grandTint](Object&) { return grandTint->color.a; }, 1, 1},
        {"fadeTo with children", [](Object& o) { tween(o).fadeTo(0, 1, true); }, [grandTint](Object&) { return grandTint->color.a; }, 0.5f, 0},
        {"colorTo", [](Object& o) { tween(o).colorTo({0, 0, 1, 1}, 1); }, [tint](Object&) { return tint->color.r + tint->color.b; }, 1.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the child and its tints, so position, scale, rotation and colour are put
        // back before each one starts.
        child->setLocalPosition({0, 0, 0});
        child->setLocalScale({1, 1, 1});
        child->setLocalRotation(0);
        tint->color = grandTint->color = Color::white();
        c.start(*child);
        driver.advance(0.5);
        EXPECT_NEAR(c.read(*child), c.half, 1e-3);
        driver.advance(0.6);
        EXPECT_NEAR(c.read(*child), c.end, 1e-5);
    }
}

TEST_F(Tweens, PathsGoEvenlyByDistanceAtATimeOrASpeed) {
    // The path begins at the object's own position, which is not in the list: 10 units across and
    // then 10 up make 20. Over 2 seconds that is 10 units a second, so both forms must agree: 5
    // units at 0.5 s, 15 at 1.5 s, which is 5 up the second leg, and the end before 2.1 s.
    const std::vector<Vec3> points{{10, 0, 0}, {10, 10, 0}};
    for (bool atSpeed : {false, true}) {
        SCOPED_TRACE(atSpeed ? "at 10 units a second" : "in 2 seconds");
        obj->setPosition({0, 0, 0});
        if (atSpeed) tween(obj).movePathAtSpeed(points, 10);
        else tween(obj).movePath(points, 2);
        driver.advance(0.5);
        EXPECT_NEAR(obj->position().x, 5, 1e-3);
        driver.advance(1.0);
        EXPECT_NEAR(obj->position().x, 10, 1e-3);
        EXPECT_NEAR(obj->position().y, 5, 1e-3);
        driver.advance(0.6);
        EXPECT_EQ(obj->position(), Vec3(10, 10, 0));
        EXPECT_FALSE(isTweening(obj));
    }
}

TEST_F(Tweens, TheLatestTweenOfAPropertyReplacesTheRunningOne) {
    int firstDone = 0;
    tween(obj).moveTo({10, 0, 0}, 1).onComplete([&] { ++firstDone; });
    Object* other = createObject("Other");
    tween(other).moveTo({10, 0, 0}, 1);
    driver.advance(0.5);
    ASSERT_NEAR(obj->position().x, 5, 1e-3);

    tween(obj).moveTo({5, 10, 0}, 1);  // starts where the first one left it
    tween(obj).scaleTo(2.f, 1);        // another property runs beside it
    // One second has now passed since the first tween began. Left running, it would have brought x
    // to 10, but x holds at 5 because the replacement both starts and ends there.
    driver.advance(0.5);
    EXPECT_NEAR(obj->position().x, 5, 1e-3);
    EXPECT_NEAR(obj->position().y, 5, 1e-3);
    EXPECT_NEAR(obj->localScale().x, 1.5f, 1e-3);
    EXPECT_NEAR(other->position().x, 10, 1e-3) << "the same property of another object is not touched";
    driver.advance(1);
    EXPECT_EQ(obj->position(), Vec3(5, 10, 0)) << "the first tween does not pull it back";
    EXPECT_EQ(firstDone, 0) << "a replaced tween does not complete";
    EXPECT_EQ(tweenCount(), 0u);
}

TEST_F(Tweens, MovesOnDifferentAxesRunTogether) {
    tween(obj).moveX(10, 1);
    tween(obj).moveY(-4, 1).ease(Ease::OutQuad);
    driver.advance(0.5);
    EXPECT_NEAR(obj->position().x, 5, 1e-3);
    // OutQuad gives 0.75 at half time, so y is -4 * 0.75 = -3, while x follows its own linear
    // tween.
    EXPECT_NEAR(obj->position().y, -3, 1e-3);
    tween(obj).moveTo({0, 0, 0}, 1);  // all axes: replaces both
    EXPECT_EQ(tweenCount(), 1u);
}

TEST_F(Tweens, UnscaledTweensRunUnderTimeScaleZero) {
    Object* paused = createObject("Paused");
    tween(obj).moveTo({10, 0, 0}, 1).unscaled();
    tween(paused).moveTo({10, 0, 0}, 1);
    driver.engine().time.timeScale = 0;
    // The time scale stops the game clock but not the frames, so the unscaled tween moves on by
    // real frame time.
    driver.step(30);  // half a real second
    EXPECT_NEAR(obj->position().x, 5, 1e-3);
    EXPECT_EQ(paused->position().x, 0);
    driver.step(40);
    EXPECT_EQ(obj->position().x, 10);
    EXPECT_EQ(paused->position().x, 0);
    driver.engine().time.timeScale = 1;
    // The paused tween has lost none of its second, so half a second after the clock restarts it
    // is half way.
    driver.advance(0.5);
    EXPECT_NEAR(paused->position().x, 5, 1e-3);
}

TEST_F(Tweens, DelayWaitsAndTheStartIsReadWhenItEnds) {
    tween(obj).delay(0.5f).moveTo({10, 0, 0}, 1);
    driver.advance(0.4);
    EXPECT_EQ(obj->position().x, 0);
    obj->setPosition({4, 0, 0});  // moved by someone else during the delay
    driver.advance(0.6);          // 1.0: half of the move
    // Read at the end of the delay, the start is 4, so half way is 4 + 6 / 2 = 7. A start read
    // when the tween was made would give 5.
    EXPECT_NEAR(obj->position().x, 7, 1e-3);
    driver.advance(0.55);
    EXPECT_EQ(obj->position().x, 10);
}

TEST_F(Tweens, FromFormsJumpNowAndReturnToTheCurrentValue) {
    obj->setPosition({1, 1, 0});
    Object* scaled = createObject("Scaled");
    Object* faded = createObject("Faded");
    TestTint* tint = faded->add<TestTint>();
    tint->color = {1, 0, 0, 0.8f};

    tween(obj).moveFrom({5, 1, 0}, 1);
    // The delay is chained after scaleFrom here, while the case above sets it before the move. The
    // scale still jumps to 0 at once; only the way back waits.
    tween(scaled).scaleFrom(0.f, 1).delay(0.5f);
    tween(faded).fadeFrom(0, 1);
    EXPECT_EQ(obj->position(), Vec3(5, 1, 0)) << "at once, before any frame";
    EXPECT_EQ(scaled->localScale(), Vec3(0, 0, 0)) << "also during the delay";
    EXPECT_EQ(tint->color.a, 0);

    driver.advance(0.5);
    EXPECT_NEAR(obj->position().x, 3, 1e-3);
    // The delay takes up this whole half second, so the scale has barely left 0 while the two
    // tweens without a delay are half way back.
    EXPECT_NEAR(scaled->localScale().x, 0, 1e-3);
    EXPECT_NEAR(tint->color.a, 0.4f, 1e-3);
    EXPECT_EQ(tint->color.r, 1) << "a fade keeps the colour";
    // This brings the time to 1.6 s, past the delayed tween's end at 0.5 + 1 = 1.5.
    driver.advance(1.1);
    EXPECT_EQ(obj->position(), Vec3(1, 1, 0));
    EXPECT_EQ(scaled->localScale(), Vec3(1, 1, 1));
    EXPECT_NEAR(tint->color.a, 0.8f, 1e-6);
}

TEST_F(Tweens, CompletionCallsByNameAndByFunction) {
    EventSink* sink = createObject("Sink")->add<EventSink>();
    int calls = 0;
    // The method is given by name and looked up on the sink, so a wrong name shows only at run
    // time, as the rotation tween below demonstrates.
    tween(obj).moveTo({1, 0, 0}, 0.5f).onComplete(*sink, "Hit");
    tween(obj).scaleTo(2.f, 0.5f).onComplete([&] { ++calls; });
    {
        // This capture lives only for the inner block, so it sees the report made at binding and
        // not the later one.
        LogCapture log;
        tween(obj).rotateTo(90, 0.5f).onComplete(*sink, "NoSuchMethod");
        EXPECT_TRUE(log.contains("NoSuchMethod")) << "a misspelt name is reported when it is bound";
    }
    driver.advance(0.4);
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_EQ(calls, 0);
    LogCapture quiet;  // the misspelt completion is reported again when it comes due
    driver.advance(0.2);
    EXPECT_EQ(sink->calls, std::vector<std::string>{"Hit"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(obj->rotation(), 90) << "an unknown completion name does not stop the tween";
    driver.advance(1);
    EXPECT_EQ(sink->calls.size(), 1u) << "once";
}

TEST_F(Tweens, KillByTargetStopsOrCompletes) {
    Object* other = createObject("Other");
    int done = 0;
    tween(obj).moveTo({10, 0, 0}, 1).onComplete([&] { ++done; });
    tween(obj).scaleTo(3.f, 1);
    // The completion calls add 1, 10 and 100 to the same counter, so its value tells which of them
    // ran: 10 means this one alone, and 110 adds the one completed by force.
    tween(other).moveTo({10, 0, 0}, 1).onComplete([&] { done += 10; });
    driver.advance(0.5);
    // The count returned is the number of tweens stopped, here the move and the scale; the other
    // object's tween is not among them.
    EXPECT_EQ(killTweens(obj), 2);
    EXPECT_FALSE(isTweening(obj));
    EXPECT_TRUE(isTweening(other));
    float x = obj->position().x;
    driver.advance(1);
    EXPECT_EQ(obj->position().x, x) << "a killed tween stays where it was";
    EXPECT_EQ(done, 10) << "only the other object's tween completed";

    tween(obj).moveTo({-3, 0, 0}, 1).onComplete([&] { done += 100; });
    // With true, the tween is taken to its end and its completion call runs inside killTweens,
    // without a frame in between.
    EXPECT_EQ(killTweens(obj, true), 1);
    EXPECT_EQ(obj->position().x, -3) << "completing jumps to the end";
    EXPECT_EQ(done, 110);
    EXPECT_EQ(killTweens(obj), 0);
}

TEST_F(Tweens, PingPongLoopsComeBack) {
    // Two loops with the return flag are one second out and one second back. At 1.5 s the object
    // is half way back, at 5, and past 2 s it rests at its start, 0.
    tween(obj).moveX(10, 1).loop(2, true);
    driver.advance(1.5);
    EXPECT_NEAR(obj->position().x, 5, 1e-3);
    driver.advance(0.6);
    EXPECT_EQ(obj->position().x, 0);
    EXPECT_FALSE(isTweening(obj));
}

TEST_F(Tweens, TweensOfADestroyedObjectAreDroppedQuietly) {
    EventSink* sink = createObject("Sink")->add<EventSink>();
    Object* doomed = createObject("Doomed");
    doomed->add<TestTint>();
    int done = 0;
    // Neither this call nor the sink's "Hit" may happen, because their tweens' target is destroyed
    // half way through.
    tween(doomed).moveTo({10, 0, 0}, 1).onComplete([&] { ++done; });
    tween(doomed).fadeTo(0, 1).onComplete(*sink, "Hit");
    // A tween whose completion target goes away still runs, without the call.
    tween(obj).moveTo({1, 0, 0}, 1).onComplete(*doomed->add<EventSink>(), "Hit");
    driver.advance(0.5);
    // The capture starts just before the destruction, so a line logged while the tweens are
    // dropped or the missing call is skipped would be seen.
    LogCapture log;
    destroy(doomed);
    driver.advance(1);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_EQ(obj->position().x, 1);
    EXPECT_EQ(tweenCount(), 0u);
    // front() is evaluated only when the expectation fails, and then the log has a line, so it is
    // not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(TweensAcrossEngines, EachEngineRunsItsOwnTweens) {
    for (int run = 0; run < 2; ++run) {
        // The driver lives for one round, so its engine is torn down half way through the move.
        // The second round expects 5 again, as if nothing had run before it.
        TestDriver d(anim_testing::animContent());
        Object* o = createObject("Mover");
        tween(o).moveTo({10, 0, 0}, 1);
        d.advance(0.5);
        EXPECT_NEAR(o->position().x, 5, 1e-3) << "run " << run;
        // The engine ends with the tween still running; the next one starts clean.
    }
}

}  // namespace
