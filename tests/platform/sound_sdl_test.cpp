// The SDL mixer on SDL's dummy audio driver (no sound card needed), and the
// fall-back to the null mixer when no device opens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/sound/sdl_mixer.hpp"
#include "sound_fixture.hpp"

using namespace eng;

namespace {

class SdlSound : public sound_test::SoundTest {
protected:
    void TearDown() override {
        sound_test::SoundTest::TearDown();  // closes the device before the driver choice goes
        unsetenv("SDL_AUDIODRIVER");
    }
    // Builds the clip by hand from the fixture's folder, because these tests start no driver for a
    // lookup by name. The length fields keep their defaults.
    AudioClip clip(const char* name) const {
        AudioClip c;
        c.name = name;
        c.file = root() / "sounds" / (std::string(name) + ".wav");
        return c;
    }
};

TEST_F(SdlSound, WithoutADeviceTheNullMixerStaysAndSaysSoOnce) {
    // Has to be set before useSdlMixer opens the device, as SDL reads the variable when it picks a
    // driver. The 1 replaces a value already present in the environment.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture capture;
    EXPECT_FALSE(useSdlMixer());
    ASSERT_NE(nullMixer(), nullptr);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("no audio device"));
    VoiceId v = mixer().play(clip("one"), 1, false, "effects");
    EXPECT_EQ(nullMixer()->log().size(), 1u) << "the log goes on as before";
    EXPECT_TRUE(mixer().isPlaying(v));
}

TEST_F(SdlSound, VoicesPlayPauseStopAndFollowVolumes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!useSdlMixer()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    auto* sdl = dynamic_cast<SdlMixer*>(&mixer());
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(useSdlMixer()) << "a second call keeps the open device";
    EXPECT_EQ(&mixer(), sdl);

    // Looping voices: none can run out while the test looks at it.
    VoiceId music = sdl->play(clip("two"), 0.5f, true, "music");
    VoiceId effect = sdl->play(clip("one"), 1.f, true, "effects");
    ASSERT_NE(music, 0u);
    ASSERT_NE(effect, 0u);
    EXPECT_TRUE(sdl->isPlaying(music));
    // SDL_mixer counts volume from 0 to 128, so a voice at 0.5 in a group at full volume gets 64.
    // The fixture has put the groups back to full, which these numbers depend on.
    EXPECT_EQ(sdl->channelVolume(music), 64);
    EXPECT_EQ(sdl->channelVolume(effect), 128);

    // Voice and group multiply: 0.5 times 0.5 of 128 is 32. The effects voice gets the same 32
    // below from its own 0.25 in a full group.
    sdl->setGroupVolume("music", 0.5f);
    EXPECT_EQ(sdl->channelVolume(music), 32) << "a group change reaches a playing voice";
    EXPECT_EQ(sdl->channelVolume(effect), 128);
    sdl->setVolume(effect, 0.25f);
    EXPECT_EQ(sdl->channelVolume(effect), 32);

    sdl->playOneShot(clip("half"), 1.f, "effects");
    sdl->pause(music);
    EXPECT_FALSE(sdl->isPlaying(music));
    EXPECT_TRUE(sdl->isPaused(music));
    sdl->resume(music);
    EXPECT_TRUE(sdl->isPlaying(music));
    sdl->stop(music);
    EXPECT_FALSE(sdl->isPlaying(music));
    EXPECT_TRUE(sdl->isPlaying(effect)) << "stopping one voice leaves the others";

    // More voices than the channels it opened with: it makes room.
    std::vector<VoiceId> many;
    // Making room may not silence what is already playing: the 40 new loops and the earlier effect
    // must all be heard together.
    for (int i = 0; i < 40; ++i) many.push_back(sdl->play(clip("one"), 1.f, true, "effects"));
    for (VoiceId v : many) EXPECT_TRUE(sdl->isPlaying(v));
    EXPECT_TRUE(sdl->isPlaying(effect));

    // 0 is the id for no voice, so callers can pass it on to isPlaying without a check.
    EXPECT_EQ(sdl->play(AudioClip{}, 1.f, false, "effects"), 0u) << "no file, no voice";
    EXPECT_FALSE(sdl->isPlaying(0));

    // From here on sdl is no longer used, because the mixer it points to has been replaced. The
    // new one takes over the group volumes but not the voices, so an old id reads as stopped.
    setMixer(nullptr);
    EXPECT_FLOAT_EQ(mixer().groupVolume("music"), 0.5f);
    EXPECT_FALSE(mixer().isPlaying(effect));
}

}  // namespace
