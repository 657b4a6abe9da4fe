// Sound sources on the null mixer: what they play, for how long, at what volume,
// and when they stop, read from the sound log.
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/sound/audio_source.hpp"
#include "sound_fixture.hpp"

using namespace eng;
using Kind = SoundLogEntry::Kind;
using testing_support::Holder;

namespace {

class SoundSources : public sound_test::SoundTest {
protected:
    // Started on first use, so a test that needs another scene can make its own driver without a
    // second one running beside it. EXPECT is used because ASSERT returns from the function and
    // cannot stand in one that returns a value.
    TestDriver& driver() {
        if (!driver_) {
            driver_ = std::make_unique<TestDriver>(options());
            EXPECT_TRUE(driver_->loadScene("Second"));
        }
        return *driver_;
    }
    AudioSource* source(const std::string& clip, bool loop = false, const std::string& group = "effects") {
        // The driver has to be running before createObject, which is given no scene and puts the
        // speaker into the current one.
        driver();
        auto* s = createObject("Speaker")->add<AudioSource>();
        // Keeps the source silent until a test plays it, so the log holds only what the test
        // itself caused.
        s->playOnAwake = false;
        s->clip.name = clip;
        s->loop = loop;
        s->group = group;
        return s;
    }
    // Turns each log entry into its kind and clip, such as "play one", so that a whole sequence
    // can be compared in one expectation that shows both lists when it fails.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& e : log()) out.push_back(std::string(soundLogKindName(e.kind)) + " " + e.clip);
        return out;
    }
    std::unique_ptr<TestDriver> driver_;
};

TEST_F(SoundSources, PlaysForTheClipLengthPausesHoldAndStopEnds) {
    AudioSource* s = source("one");
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    driver().advance(0.4);
    EXPECT_TRUE(s->isPlaying());

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // Twice the clip's length passes while it is paused. If the pause did not hold the voice's
    // clock, it would have ended here and resuming it would do nothing.
    driver().advance(2.0);
    EXPECT_TRUE(s->isPaused()) << "a paused voice does not run out";

    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    driver().advance(0.4);
    EXPECT_TRUE(s->isPlaying()) << "0.8 s of 1 s heard";
    // Heard so far: 0.4 s before the pause and twice 0.4 s after it, 1.2 s in all and so past the
    // end of the 1 s clip. The 2 s of pause do not count.
    driver().advance(0.4);
    EXPECT_FALSE(s->isPlaying()) << "played to its end";
    EXPECT_FALSE(s->isPaused());

    s->Play();
    driver().step();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Both calls find no voice to act on and must leave no entry, which the list below confirms.
    s->Stop();
    s->UnPause();

    EXPECT_EQ(kinds(), (std::vector<std::string>{"play one", "pause one", "resume one", "play one", "stop one"}))
        << "a clip that ends by itself and calls on a stopped source log nothing";
    ASSERT_EQ(log().size(), 5u);
    // Time moves in whole frames, so the gaps may be off by one frame at 60 a second.
    EXPECT_NEAR(log()[1].time - log()[0].time, 0.4, 1.0 / 60);
    EXPECT_NEAR(log()[2].time - log()[1].time, 2.0, 1.0 / 60);
}

TEST_F(SoundSources, PlayAgainRestartsTheClip) {
    AudioSource* s = source("one");
    s->Play();
    driver().advance(0.7);
    // The second start comes at 0.7 s and the check at 1.4 s. Counted from the first start the 1 s
    // clip would be over; counted from the second, 0.7 s have been heard. The old voice is stopped
    // before the new one starts, so the log has a stop between the two plays.
    s->Play();
    driver().advance(0.7);
    EXPECT_TRUE(s->isPlaying()) << "the second play counts from its own start";
    EXPECT_EQ(kinds(), (std::vector<std::string>{"play one", "stop one", "play one"}));
}

TEST_F(SoundSources, LengthRunsOnUnscaledTimeAndEntriesCarryGameTime) {
    AudioSource* s = source("half");
    driver().advance(1.0);
    // With a time scale of 0 game time stands still while frames go on. At 60 frames a second 20
    // frames are a third of a second, still inside the half-second clip, and 40 are two thirds,
    // past its end.
    driver().engine().time.timeScale = 0;
    s->Play();
    double gameTime = driver().engine().time.time;
    driver().step(20);
    EXPECT_TRUE(s->isPlaying());
    driver().step(20);
    EXPECT_FALSE(s->isPlaying()) << "40 frames of real time outlast half a second, game time frozen or not";
    s->PlayOneShot(SoundClip{"one"});
    ASSERT_EQ(log().size(), 2u);
    EXPECT_DOUBLE_EQ(log()[0].time, gameTime);
    // The one-shot comes 40 frames after the first play but carries the same time, because entries
    // are stamped with the frozen game time.
    EXPECT_DOUBLE_EQ(log()[1].time, gameTime);
}

TEST_F(SoundSources, LoopingClipKeepsPlaying) {
    AudioSource* looped = source("half", true);
    AudioSource* once = source("half");
    looped->Play();
    once->Play();
    // Six lengths of the clip: the source that does not loop shows that the time really passed,
    // the looping one that it starts over.
    driver().advance(3.0);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_FALSE(once->isPlaying());
    ASSERT_EQ(log().size(), 2u);
    EXPECT_TRUE(log()[0].loop);
    EXPECT_FALSE(log()[1].loop);
}

TEST_F(SoundSources, OneShotsAreLoggedApartAndLeaveTheClipPlaying) {
    AudioSource* s = source("two");
    s->volume = 0.8f;
    s->Play();
    driver().advance(0.5);
    // The second argument scales the source's own volume: 0.8 times 0.5 is logged as 0.4, and
    // without it the full 0.8 is used.
    s->PlayOneShot(SoundClip{"click"}, 0.5f);
    s->PlayOneShot(SoundClip{"half"});
    EXPECT_TRUE(s->isPlaying());
    driver().advance(1.0);
    EXPECT_TRUE(s->isPlaying()) << "the source's own clip runs its 2 s";
    // Stop ends the source's own clip only. The one-shots have no stop entries in the log.
    s->Stop();

    EXPECT_EQ(kinds(), (std::vector<std::string>{"play two", "oneShot click", "oneShot half", "stop two"}));
    EXPECT_FLOAT_EQ(log()[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(log()[2].volume, 0.8f);
    EXPECT_FALSE(log()[1].loop);
}

TEST_F(SoundSources, GroupVolumesMultiplyWhatIsLogged) {
    struct Case {
        const char* group;
        float sourceVolume;
        bool mute;
        float expected;
    };
    mixer().setGroupVolume("music", 0.5f);
    mixer().setGroupVolume("effects", 0.9f);
    // The expected volume is the source's, held to 0..1, times the group's: 0.8 in music at 0.5
    // gives 0.4, and 1.7 in effects counts as 1 and gives 0.9. A muted source is still logged, at
    // volume 0.
    const Case cases[] = {
        {"music", 0.8f, false, 0.4f},
        {"effects", 0.5f, false, 0.45f},
        {"ambience", 0.6f, false, 0.6f},  // a group nobody set stays at full volume
        {"music", 0.8f, true, 0.f},
        {"effects", 1.7f, false, 0.9f},   // source volumes are held to 0..1
    };
    for (const auto& c : cases) {
        // Leaves entries 0 and 1 to this case: the clip first and then the one-shot, which is half
        // as loud again through its own 0.5.
        nullMixer()->clearLog();
        AudioSource* s = source("one", false, c.group);
        s->volume = c.sourceVolume;
        s->mute = c.mute;
        s->Play();
        s->PlayOneShot(SoundClip{"half"}, 0.5f);
        ASSERT_EQ(log().size(), 2u);
        EXPECT_FLOAT_EQ(log()[0].volume, c.expected) << c.group << " " << c.sourceVolume;
        EXPECT_FLOAT_EQ(log()[1].volume, c.expected * 0.5f) << c.group << " " << c.sourceVolume;
        EXPECT_EQ(log()[0].group, c.group);
    }

    // A change reaches voices already playing, and a new mixer takes the volumes over.
    AudioSource* s = source("two", false, "music");
    s->volume = 1;
    s->Play();
    // The group goes to 0.25 and the source to 0.5 while the voice is playing. Neither change is
    // read from the log directly; the pause entry carries the voice's volume at that moment,
    // 0.125, and so shows both.
    mixer().setGroupVolume("music", 0.25f);
    s->setVolume(0.5f);
    s->Pause();
    EXPECT_FLOAT_EQ(log().back().volume, 0.125f);
    setMixer(nullptr);
    EXPECT_FLOAT_EQ(mixer().groupVolume("music"), 0.25f);
    EXPECT_FLOAT_EQ(mixer().groupVolume("effects"), 0.9f);
    EXPECT_FALSE(s->isPlaying()) << "voices of a replaced mixer read as stopped";
}

TEST_F(SoundSources, DestroyedOrDisabledSourceStopsItsVoice) {
    AudioSource* a = source("two", true);
    // Tells after the step whether the object is gone. From then on the pointer to the source may
    // not be used, so the rest is read from the log.
    Ref<Object> owner(&a->object());
    a->Play();
    destroy(&a->object());
    driver().step();
    EXPECT_FALSE(owner);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"play two", "stop two"}));

    nullMixer()->clearLog();
    AudioSource* b = source("two", true);
    b->Play();
    b->setEnabled(false);
    EXPECT_FALSE(b->isPlaying());
    // The object was active all along and only the source was disabled, so this call starts
    // nothing.
    b->object().setActive(true);
    b->setEnabled(true);
    EXPECT_FALSE(b->isPlaying()) << "without playOnAwake, enabling again stays silent";
    b->playOnAwake = true;
    // Switching the whole object off and on counts as enabling its source, just as setEnabled
    // does. The source is silent at this point, so the deactivation adds no stop to the log.
    b->object().setActive(false);
    b->object().setActive(true);
    EXPECT_TRUE(b->isPlaying()) << "with it, every enable plays";
    EXPECT_EQ(kinds(), (std::vector<std::string>{"play two", "stop two", "play two"}));

    // Nothing would stop a voice started while disabled, so none starts.
    b->object().setActive(false);
    LogCapture capture;
    b->Play();
    b->PlayOneShot(SoundClip{"half"});
    EXPECT_FALSE(b->isPlaying());
    // Three entries from before and the stop caused by the deactivation make four; the two refused
    // calls add none.
    EXPECT_EQ(log().size(), 4u) << "only the stop of the deactivation";
    EXPECT_TRUE(capture.contains("a disabled sound source cannot play"));
}

TEST_F(SoundSources, UnknownClipAtRunTimeWarnsAndPlaysNothing) {
    AudioSource* s = source("no_such_clip");
    LogCapture capture;
    s->Play();
    s->PlayOneShot(SoundClip{"also_missing"});
    // A missing clip starts no voice, so the source does not claim to be playing. The warning
    // names the object, which lets a content author find the wrong field.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(capture.contains("/Speaker: missing sound 'no_such_clip'"));
    EXPECT_TRUE(capture.contains("missing sound 'also_missing'"));
}

TEST_F(SoundSources, SceneSourcesPlayOnAwakeAndContentBindsPlayAndStop) {
    TestDriver d(options());
    ASSERT_TRUE(d.loadScene("SoundOnAwake"));
    ASSERT_EQ(log().size(), 1u) << "only the music plays on awake; Click waits, Later is inactive";
    EXPECT_EQ(log()[0].clip, "music_menu");
    EXPECT_EQ(log()[0].group, "music");
    EXPECT_TRUE(log()[0].loop);
    EXPECT_FLOAT_EQ(log()[0].volume, 0.5f);
    auto* music = d.find("/Music")->get<AudioSource>();
    // Long enough to show that the music loops on. Both ways of stopping it, by message here and
    // by a scene change in the next test, count on it still playing.
    d.advance(5.0);
    EXPECT_TRUE(music->isPlaying());

    // An object that starts inactive plays when it is first activated, not when the scene loads.
    d.find("/Later")->setActive(true);
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].clip, "click");
    EXPECT_FLOAT_EQ(log()[1].volume, 0.25f);

    EXPECT_TRUE(d.find("/Button")->get<Holder>()->click.invoke());
    ASSERT_EQ(log().size(), 3u);
    EXPECT_EQ(log()[2].clip, "click");
    EXPECT_EQ(log()[2].kind, Kind::Play);

    // The method is found by its name on the object's components, so content can stop a source
    // without a typed reference to it.
    EXPECT_TRUE(d.find("/Music")->sendMessage("Stop"));
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(log().back().kind, Kind::Stop);
    EXPECT_EQ(log().back().clip, "music_menu");
}

TEST_F(SoundSources, LeavingTheSceneStopsItsMusic) {
    TestDriver d(options());
    ASSERT_TRUE(d.loadScene("SoundOnAwake"));
    ASSERT_TRUE(d.loadScene("Second"));
    // One play and one stop: the scene change ends the looping music by itself, and the new scene
    // adds no sound of its own.
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].kind, Kind::Stop);
    EXPECT_EQ(log()[1].clip, "music_menu");
}

}  // namespace
