// Sound clips: lengths from WAV headers, lookup by name, and clip names in content.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sound/audio_clip.hpp"
#include "platform/sound/audio_source.hpp"
#include "sound_fixture.hpp"

using namespace eng;
using sound_test::WavShape;

namespace {

// Adds nothing to the fixture, but gives these tests a suite name of their own, which also becomes
// part of each test's folder name.
class SoundClips : public sound_test::SoundTest {};

TEST_F(SoundClips, WavLengthComesFromTheHeader) {
    struct Case {
        const char* what;
        WavShape shape;
        double seconds;
    };
    // The length is the sample bytes divided by the bytes per second: 12000 float stereo frames
    // are 96000 bytes at 384000 a second, so 0.25 s. The padded chunk states 5 bytes but takes up
    // 6, and a reader that skips only 5 misses the data chunk. In the last case only the 88200
    // bytes really present count, not the million more that are claimed.
    const Case cases[] = {
        {"16-bit mono at 44.1 kHz", {.frames = 22050}, 0.5},
        {"8-bit stereo at 22.05 kHz", {.rate = 22050, .channels = 2, .bits = 8, .frames = 22050}, 1.0},
        {"float stereo at 48 kHz", {.rate = 48000, .channels = 2, .bits = 32, .format = 3, .frames = 12000}, 0.25},
        {"a padded chunk before the samples", {.frames = 11025, .chunkBeforeData = true}, 0.25},
        {"a data size past the end of the file", {.frames = 44100, .claimedExtra = 1000000}, 1.0},
    };
    for (const auto& c : cases) {
        auto file = root() / "shapes" / "clip.wav";
        // Each case overwrites the same file, so readWavLength has to read the header anew on
        // every call.
        sound_test::writeWav(file, c.shape);
        auto length = readWavLength(file);
        ASSERT_TRUE(length.has_value()) << c.what;
        EXPECT_NEAR(*length, c.seconds, 1e-9) << c.what;
    }
}

TEST_F(SoundClips, UnreadableHeadersHaveNoLength) {
    auto dir = root() / "broken";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.wav").flush();
    std::ofstream(dir / "text.wav") << "this is not a sound";
    // A data chunk with no format before it: the byte rate is unknown.
    std::string noFormat = "RIFF";
    // The 12 bytes that follow: WAVE, data and the four bytes of the data size.
    sound_test::put32(noFormat, 12);
    noFormat += "WAVEdata";
    sound_test::put32(noFormat, 0);
    std::ofstream(dir / "noformat.wav", std::ios::binary) << noFormat;
    // The last name was never written: a file that does not exist has no length either, and asking
    // for it is not an error.
    for (const char* name : {"empty.wav", "text.wav", "noformat.wav", "missing.wav"})
        EXPECT_FALSE(readWavLength(dir / name).has_value()) << name;
}

TEST_F(SoundClips, FoundByNameWithLengthsOrTheOneSecondGuess) {
    // findClip is given only a name, so the driver comes first: its options hold the folders to
    // search, the test's own before the generated one.
    TestDriver d(options());
    std::ofstream(root() / "sounds" / "theme.ogg") << "OggS";  // never decoded here

    AudioClip half = findClip("half");
    EXPECT_TRUE(half);
    EXPECT_EQ(half.file, root() / "sounds" / "half.wav");
    EXPECT_TRUE(half.lengthKnown);
    EXPECT_DOUBLE_EQ(half.length, 0.5);

    AudioClip ogg = findClip("theme");
    EXPECT_TRUE(ogg);
    // The length is usable either way; lengthKnown tells a measured second from a guessed one.
    EXPECT_FALSE(ogg.lengthKnown);
    EXPECT_DOUBLE_EQ(ogg.length, 1.0);

    AudioClip generated = findClip("click");
    ASSERT_TRUE(generated) << "the generated sounds are searched after the content";
    // Only a range is checked, as the generated file's exact length is not set by this test.
    EXPECT_TRUE(generated.lengthKnown);
    EXPECT_GT(generated.length, 0);
    EXPECT_LT(generated.length, 1);

    EXPECT_FALSE(findClip("no_such_clip"));
    EXPECT_FALSE(findClip(""));
}

TEST_F(SoundClips, RewrittenFileIsMeasuredAgain) {
    TestDriver d(options());
    EXPECT_DOUBLE_EQ(findClip("one").length, 1.0);
    std::filesystem::remove(root() / "sounds" / "one.wav");
    // 88200 frames at 44100 a second make 2 s. The first lookup has already measured this name, so
    // a length remembered by name alone would still say 1.
    sound_test::writeWav(root() / "sounds" / "one.wav", {.frames = 88200});
    EXPECT_DOUBLE_EQ(findClip("one").length, 2.0);
}

// The unnamed namespace keeps this function private to its file, so other tests can have one of
// the same name.
bool anyLine(const ContentReport& r, std::initializer_list<const char*> fragments) {
    for (const auto& e : r.errors) {
        bool all = true;
        for (const char* f : fragments) all = all && e.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST_F(SoundClips, ContentCheckNamesUnknownAndMalformedClips) {
    TestDriver d(options());
    ContentReport r = d.engine().scenes().checkScene("SoundBadClip");
    EXPECT_TRUE(anyLine(r, {"scenes/SoundBadClip.json", "object /Speaker", "field clip", "missing sound 'no_such_clip'"}));
    EXPECT_TRUE(anyLine(r, {"object /Speaker/Horn", "field clip", "expected a sound name"}));
    EXPECT_TRUE(anyLine(r, {"object /Button", "method 'PlayLoud'"}));
    // The lines are joined only for the failure message: if the count is off, the extra or missing
    // one can be seen at once.
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    EXPECT_EQ(r.errors.size(), 3u) << all;

    EXPECT_TRUE(d.engine().scenes().checkScene("SoundOnAwake").ok()) << "known clips and the bound Play method pass";
}

TEST_F(SoundClips, ClipNameSurvivesCopiesAndSaves) {
    TestDriver d(options());
    ASSERT_TRUE(d.loadScene("SoundOnAwake"));
    // The copy is made from the live object in the scene, so the name has to pass through the
    // field copying and not through the scene file again.
    Object* copy = instantiate(*d.find("/Music"));
    auto* source = copy->get<AudioSource>();
    EXPECT_EQ(source->clip.name, "music_menu");
    // Only the name is saved, as plain text. A clip without a name is saved as null, which keeps
    // no clip apart from a clip with an empty name.
    EXPECT_EQ(FieldCodec<SoundClip>::save(source->clip), Json("music_menu"));
    EXPECT_TRUE(FieldCodec<SoundClip>::save(SoundClip{}).is_null());
}

}  // namespace
