// Clips, the animator's states, triggers, bools and events, and the Animation
// component that plays one clip by name, on the test content's clip files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "anim_test_types.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/log.hpp"

using namespace eng;
using anim_testing::EventSink;
using anim_testing::TestTint;

namespace {

// True when one single error holds every fragment; fragments spread over two errors do not add up
// to a match. A report without errors matches nothing, and an empty fragment list matches any
// error.
bool anyLine(const ContentReport& r, std::initializer_list<const char*> fragments) {
    for (const auto& e : r.errors) {
        bool all = true;
        for (const char* f : fragments) all = all && e.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

class Door : public ::testing::Test {
protected:
    // The step after loading lets the animator enter its default state, so each test starts from
    // Closed. The three pointers belong to the scene inside the driver and hold only while that
    // scene and its objects live.
    void SetUp() override {
        ASSERT_TRUE(driver.loadScene("AnimDoor"));
        door = driver.find("/Door");
        animator = door->get<Animator>();
        sink = door->get<EventSink>();
        driver.step();
    }
    // Building the member calls animContent, which registers the test components before SetUp
    // loads a scene that uses them.
    TestDriver driver{anim_testing::animContent()};
    Object* door = nullptr;
    Animator* animator = nullptr;
    EventSink* sink = nullptr;
};

TEST_F(Door, ATriggerStaysSetUntilATransitionUsesIt) {
    LogCapture quiet;  // the opening clip has an event nobody handles
    EXPECT_EQ(animator->currentState(), "Closed");
    // A trigger without a matching transition must neither change the state nor expire, so twenty
    // frames pass before the check.
    animator->SetTrigger("Close");  // nothing leaving Closed uses it
    driver.step(20);
    EXPECT_EQ(animator->currentState(), "Closed");
    EXPECT_TRUE(animator->triggerSet("Close"));

    animator->SetTrigger("Open");
    driver.step();
    EXPECT_EQ(animator->currentState(), "Opening");
    EXPECT_FALSE(animator->triggerSet("Open")) << "the transition consumed it";
    EXPECT_TRUE(animator->triggerSet("Close"));

    // Opening ends into Open, where the waiting Close trigger is finally used.
    driver.advance(0.6);
    EXPECT_EQ(animator->currentState(), "Closed");
    EXPECT_FALSE(animator->triggerSet("Close"));
    // The pose has to follow the state: Opening had moved the door away from 0, and Closed brings
    // it back.
    EXPECT_EQ(door->localPosition().x, 0);
}

// Both calls come before the next step, so the animator evaluates its transitions only after the
// trigger is gone.
TEST_F(Door, ResetTriggerClearsAWaitingTrigger) {
    animator->SetTrigger("Open");
    animator->ResetTrigger("Open");
    driver.step(5);
    EXPECT_EQ(animator->currentState(), "Closed");
}

TEST_F(Door, EventsCallMethodsByNameAndUnknownNamesAreLogged) {
    LogCapture log;
    animator->SetTrigger("Open");
    // At 60 frames a second 0.28 seconds comes to 17 whole frames. The curve runs from 0 to 1 in
    // half a second, so x is 17 / 60 / 0.5, about 0.567. The frame that takes the transition
    // already counts towards the new clip.
    driver.advance(0.28);
    EXPECT_EQ(sink->calls, std::vector<std::string>{"Hit"});
    EXPECT_NEAR(door->localPosition().x, 17 / 60.f / 0.5f, 1e-3) << "the curve poses the door meanwhile";
    driver.advance(0.05);
    EXPECT_TRUE(log.contains("NoSuchMethod")) << "an event nobody handles is logged";
    driver.advance(0.3);
    // The sink appends the number it receives to the method name, so Count2 shows that the
    // argument 2 arrived as an int. The event is delivered even though the animator has moved on
    // to Open by now.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit", "Count2"})) << "with the event's argument";
    EXPECT_EQ(animator->currentState(), "Open");
    EXPECT_EQ(door->localPosition().x, 1);
    // Staying in Open for two more seconds must not repeat the events of the clip that led there.
    driver.advance(2);
    EXPECT_EQ(sink->calls.size(), 2u) << "each event once";
}

TEST_F(Door, BoolsTakeTheAnyStateTransitionAndBack) {
    // A bool, unlike a trigger, is not consumed. The condition of the any-state transition
    // therefore stays true in every later step, including those spent in Broken itself.
    animator->SetBool("Broken", true);
    EXPECT_TRUE(animator->GetBool("Broken"));
    driver.step();
    EXPECT_EQ(animator->currentState(), "Broken");
    driver.advance(0.5);
    EXPECT_EQ(animator->currentState(), "Broken");
    // If the transition entered Broken again on each step, the time would be set back each frame
    // and stay near 0 instead of passing 0.45.
    EXPECT_GT(animator->normalizedTime(), 0.45f) << "an any-state transition does not restart its own state";
    EXPECT_NEAR(door->localRotation(), 45, 3);
    animator->SetBool("Broken", false);
    driver.step();
    EXPECT_EQ(animator->currentState(), "Closed");
}

TEST_F(Door, PlayJumpsToAStateByName) {
    animator->Play("Open");
    // Play changes the state at once, without a step; the pose of the new state reaches the door
    // only with the next step.
    EXPECT_EQ(animator->currentState(), "Open");
    driver.step();
    EXPECT_EQ(door->localPosition().x, 1);
    LogCapture log;
    // An unknown state name is logged and leaves the current state as it was.
    animator->Play("Ajar");
    EXPECT_TRUE(log.contains("Ajar"));
    EXPECT_EQ(animator->currentState(), "Open");
    EXPECT_TRUE(door->sendMessage("Play", std::string("Closed"))) << "Play is callable by name";
    EXPECT_EQ(animator->currentState(), "Closed");
}

TEST_F(Door, EnablingAgainStartsOverInTheDefaultState) {
    animator->SetTrigger("Open");
    driver.step(3);
    ASSERT_EQ(animator->currentState(), "Opening");
    // Three frames into Opening the object goes off and on. The Open trigger was used up on the
    // way into Opening, so nothing leads the door out of Closed again after the restart.
    door->setActive(false);
    door->setActive(true);
    driver.step();
    EXPECT_EQ(animator->currentState(), "Closed");
}

TEST(AnimatorClock, UnscaledAnimatorsRunUnderTimeScaleZero) {
    TestDriver d(anim_testing::animContent());
    // Set before the scene loads, so that no scaled time passes for any of its animators.
    d.engine().time.timeScale = 0;  // a pop-up opening while the game is paused
    ASSERT_TRUE(d.loadScene("AnimDoor"));
    d.step(40);
    // Forty frames are about two thirds of a second of unscaled time, enough for Popup to reach
    // its final scale. ScaledPopup gets the same frames with no time in them and stays at the very
    // start of its clip.
    EXPECT_EQ(d.find("/Popup")->localScale().x, 2);
    EXPECT_EQ(d.find("/ScaledPopup")->localScale().x, 1);
    EXPECT_EQ(d.find("/ScaledPopup")->get<Animator>()->normalizedTime(), 0);
}

TEST(AnimatorEvents, AnEventThatChangesTheStateEndsThatStepsEvents) {
    DriverOptions o = anim_testing::animContent();
    o.frameTime = 0.25;  // one step covers both events of the clip
    TestDriver d(o);
    ASSERT_TRUE(d.loadScene("AnimDoor"));
    auto* animator = d.find("/Door")->get<Animator>();
    auto* sink = d.find("/Door")->get<EventSink>();
    // GoIdle records itself and then plays Closed from inside the event call. The event after it
    // belongs to a state the animator has already left, so a second entry in calls would mean that
    // the old clip's events went on.
    animator->Play("Jammed");
    d.step();
    EXPECT_EQ(sink->calls, std::vector<std::string>{"GoIdle"});
    EXPECT_EQ(animator->currentState(), "Closed");
}

// ---- clips through the Animation component ----

class Clips : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp, because frameTime has to be in the options
    // before the driver is built.
    void load(DriverOptions o) {
        driver = std::make_unique<TestDriver>(std::move(o));
        ASSERT_TRUE(driver->loadScene("AnimClips"));
    }
    std::unique_ptr<TestDriver> driver;
};

TEST_F(Clips, CurvesAndFramesPoseTheObjectAndItsChildren) {
    load(anim_testing::animContent());
    Object* walker = driver->find("/Walker");
    // TestTint is both Tintable and a SpriteHolder, so the clip's colour and picture curves end up
    // in its color and picture fields.
    auto* body = walker->find("Body")->get<TestTint>();
    Object* hat = walker->find("Hat");
    auto* anim = walker->get<Animation>();
    EXPECT_FALSE(anim->isPlaying()) << "playOnAwake off";
    anim->Play("walk");
    driver->step();
    EXPECT_EQ(body->picture.name, "anim_frame_a");
    EXPECT_TRUE(hat->activeSelf());
    // One step plus 0.3 seconds makes 19 frames. Alpha falls from 1 to 0 over a second and gives 1
    // - 19 / 60, about 0.683; the scale grows by 2 a second and gives about 1.633.
    driver->advance(0.3);
    EXPECT_EQ(body->picture.name, "anim_frame_b");
    EXPECT_NEAR(body->color.a, 1 - 19 / 60.f, 1e-3) << "19 frames into the clip";
    EXPECT_NEAR(body->object().localScale().x, 1 + 2 * 19 / 60.f, 1e-3);
    EXPECT_EQ(walker->position().y, 0) << "a stepped curve holds until its next key";
    // Now 37 frames in, about 0.62 seconds, the stepped y curve has jumped straight from 0 to 2,
    // with no values between.
    driver->advance(0.3);
    EXPECT_EQ(body->picture.name, "anim_frame_a");
    EXPECT_FALSE(hat->activeSelf());
    EXPECT_EQ(walker->position().y, 2);
    EXPECT_TRUE(anim->isPlaying());
    // Another 30 frames make 67, past the end of the clip at 60, so alpha must be exactly 0 and
    // not some value beyond the last key.
    driver->advance(0.5);
    EXPECT_FALSE(anim->isPlaying()) << "a clip that does not loop ends";
    EXPECT_EQ(body->color.a, 0) << "and holds its last pose";
}

TEST_F(Clips, PlayOneClipByNameAndLoop) {
    load(anim_testing::animContent());
    Object* spinner = driver->find("/Spinner");
    auto* anim = spinner->get<Animation>();
    EXPECT_EQ(anim->currentClip(), "spin") << "playOnAwake plays the first clip";
    anim->Play("spin");
    driver->advance(2.25);
    EXPECT_TRUE(anim->isPlaying()) << "a looping clip goes on";
    EXPECT_NEAR(spinner->localRotation(), 90, 1);

    anim->Play("grow");
    EXPECT_EQ(anim->currentClip(), "grow");
    // A quarter of a second finds the scale halfway from 1 to 2. The tolerance of 0.05 leaves room
    // for one frame, which changes the scale by about 0.033.
    driver->advance(0.25);
    EXPECT_NEAR(spinner->localScale().x, 1.5f, 0.05f);
    driver->advance(0.3);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(spinner->localScale().x, 2);

    LogCapture log;
    // A failed Play keeps the name of the clip played before, even though that clip has already
    // ended.
    anim->Play("wobble");
    EXPECT_TRUE(log.contains("wobble"));
    EXPECT_EQ(anim->currentClip(), "grow");
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Clips, EventsFireOncePerPassEvenWhenAStepJumpsOverThem) {
    DriverOptions o = anim_testing::animContent();
    o.frameTime = 0.25;
    load(o);
    Object* ticker = driver->find("/Ticker");
    auto* anim = ticker->get<Animation>();
    auto* sink = ticker->get<EventSink>();
    anim->Play("tick");
    // Cleared after Play, so that only events fired by the steps below are counted.
    sink->calls.clear();
    // Twelve steps of 0.25 seconds cover 3 seconds, and the event falls due at 0.5, 1.5 and 2.5:
    // three calls.
    driver->step(12);  // three seconds of a one-second loop with an event at 0.5
    EXPECT_EQ(sink->calls.size(), 3u);
    // A step of 0.25 seconds at speed 12 moves the clip by 3 seconds. The event must fire once for
    // each pass inside that one step, which takes the count from 3 to 6.
    anim->speed = 12;  // one step is now three passes
    driver->step();
    EXPECT_EQ(sink->calls.size(), 6u);
}

// ---- files and the content check ----

TEST(AnimationContent, TheCheckReadsClipAndControllerFiles) {
    TestDriver d(anim_testing::animContent());
    // Scenes with valid content must give no errors at all; each error found becomes a failure of
    // its own that names the scene.
    for (const char* good : {"AnimDoor", "AnimClips", "AnimParticles"}) {
        ContentReport r = d.engine().scenes().checkScene(good);
        for (const auto& e : r.errors) ADD_FAILURE() << good << ": " << e;
    }
    ContentReport r = d.engine().scenes().checkScene("AnimBad");
    // The same word is wrong in two ways in this file, once as the value of a property and once as
    // a field name. The second fragment keeps the two errors apart.
    EXPECT_TRUE(anyLine(r, {"bad_clip.json", "unknown property 'wobble'"}));
    EXPECT_TRUE(anyLine(r, {"bad_clip.json", "wobble", "unknown field"}));
    EXPECT_TRUE(anyLine(r, {"bad_clip.json", "curves[1].keys"}));
    EXPECT_TRUE(anyLine(r, {"bad_clip.json", "curves[2].property"}));
    EXPECT_TRUE(anyLine(r, {"bad_clip.json", "events[0].method"}));
    EXPECT_TRUE(anyLine(r, {"bad_clip.json", "events[1].time"}));
    EXPECT_TRUE(anyLine(r, {"object /Bad", "missing picture 'no_such_picture'"})) << "pictures inside clips are checked";
    EXPECT_TRUE(anyLine(r, {"missing animation 'no_such_clip'"}));
    EXPECT_TRUE(anyLine(r, {"Broken.controller.json", "two states are named 'A'"}));
    EXPECT_TRUE(anyLine(r, {"Broken.controller.json", "unknown state 'Nowhere'"}));
    EXPECT_TRUE(anyLine(r, {"Broken.controller.json", "has no 'from'"}));
    EXPECT_TRUE(anyLine(r, {"missing animator 'NoSuchController'"}));
    EXPECT_TRUE(anyLine(r, {"transitions[0].conditions[0].mode", "sometimes"}));
    EXPECT_TRUE(anyLine(r, {"missing picture 'no_such_particle'"}));
}

TEST(AnimationContent, MissingClipsAndControllersAreLoggedAndIgnored) {
    TestDriver d(anim_testing::animContent());
    // Capturing starts before the load, because the messages about missing content may come while
    // the scene is being set up.
    LogCapture log;
    ASSERT_TRUE(d.loadScene("AnimBad"));
    d.step(10);
    EXPECT_EQ(d.find("/Bad/Lost")->get<Animator>()->currentState(), "") << "no controller: nothing plays";
    EXPECT_EQ(d.find("/Bad")->get<Animator>()->currentState(), "A") << "a broken controller plays what it can";
    EXPECT_TRUE(log.contains("NoSuchController"));
    EXPECT_TRUE(log.contains("no_such_clip"));
}

TEST(AnimationContent, AnEditedClipFileIsReadAgain) {
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("fk_anim_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "animations");
    const auto file = dir / "animations" / "slide.json";
    auto write = [&](int to) {
        // The stream is a temporary, closed at the end of the statement, so the whole file is on
        // disk before a driver reads it.
        std::ofstream(file) << R"({ "curves": [ { "property": "position.x", "keys": [[0, 0], [1, )" << to << "]] } ] }";
    };
    DriverOptions o = anim_testing::animContent();
    o.contentDir = dir;
    write(4);
    {
        TestDriver d(o);
        // The second key is [1, to], so its value is the number passed to write. The file gives no
        // length, and the last key at time 1 supplies it.
        EXPECT_EQ(loadClip("slide")->curves[0].keys[1].value, 4);
        EXPECT_EQ(loadClip("slide")->length, 1) << "the length defaults to the last key";
    }
    write(9);
    // Two writes so close together could carry the same time stamp; moving the second ten seconds
    // ahead makes the edit visible in the file's time.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
    {
        TestDriver d(o);
        EXPECT_EQ(loadClip("slide")->curves[0].keys[1].value, 9);
        LogCapture log;
        // A missing clip gives null and a log line rather than a failure, so callers have to check
        // the result.
        EXPECT_EQ(loadClip("nothing_here"), nullptr);
        EXPECT_TRUE(log.contains("nothing_here"));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
