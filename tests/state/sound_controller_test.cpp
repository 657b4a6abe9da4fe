// The sound service on its real scene and the null mixer: which effects the
// stored "Sound" lets through, the music, the two sliders and what they store,
// the first run, the one service kept for the run, and the fade-out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/sound/audio_source.hpp"
#include "platform/sound/mixer.hpp"
#include "platform/storage/prefs.hpp"
#include "state/register_state_services.hpp"
#include "state/sound_controller.hpp"
#include "state_test_support.hpp"

using namespace fk;
using Kind = eng::SoundLogEntry::Kind;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

// Runs the sound service inside an engine on its fixture scene and judges it by the null mixer's
// log of plays and stops. Tests call start, which builds an engine on the test's save folder,
// loads the scene and returns the service with the log emptied; one test does this by hand. They
// then change preferences or sliders, call operations, and compare clip, order, group and volume.
// The mixer outlives an engine, so it is reset around each test, while stored volumes live in the
// folder and survive a second start within one test.
constexpr const char* ServiceScene = "SoundServiceFixture";

// Each test starts on a fresh null mixer with every group at full volume.
class SoundService : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before any scene load, because start treats an error in the load
        // report as a test failure.
        registerStateServiceTypes();
        eng::setMixer(nullptr);
        // The volumes are copied before the loop, so setting a group's volume cannot disturb the
        // container being walked.
        auto groups = eng::mixer().groupVolumes();
        for (const auto& [group, volume] : groups) eng::mixer().setGroupVolume(group, 1);
    }
    void TearDown() override { eng::setMixer(nullptr); }

    // Starts the game on the service's scene; the log starts empty.
    SoundController& start(const std::filesystem::path& folder) {
        // Assigning a new driver directly would build the second engine before the first was
        // destroyed, hence the explicit reset.
        driver_.reset();  // one engine at a time
        driver_ = std::make_unique<eng::TestDriver>(savedIn(folder));
        EXPECT_TRUE(driver_->loadScene(ServiceScene));
        // Each load error becomes a failure of its own with its text, and start carries on to
        // return the service.
        for (const auto& e : driver_->engine().scenes().lastReport().errors) ADD_FAILURE() << e;
        SoundController* service = SoundController::_SoundController.get();
        // ASSERT_NE cannot stand here, since it returns void and this function returns a
        // reference.
        EXPECT_NE(service, nullptr);
        // Cleared after the load, so sounds made while the scene starts are not counted by the
        // test.
        eng::nullMixer()->clearLog();
        return *service;
    }
    eng::TestDriver& driver() { return *driver_; }
    eng::Prefs& prefs() { return driver_->engine().prefs(); }

    static const std::vector<eng::SoundLogEntry>& log() { return eng::nullMixer()->log(); }
    // Flattens the log to strings such as "play click", so one comparison checks both the clips
    // and the order of plays and stops. Volume, group and loop are dropped; tests that need them
    // read log() or plays().
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto& e : log()) out.push_back(std::string(eng::soundLogKindName(e.kind)) + " " + e.clip);
        return out;
    }
    // Leaves the stops out and returns pointers into the mixer's own log. They hold only until the
    // log is cleared or grows, so use them before the next sound call.
    static std::vector<const eng::SoundLogEntry*> plays() {
        std::vector<const eng::SoundLogEntry*> out;
        for (const auto& e : log())
            if (e.kind == Kind::Play) out.push_back(&e);
        return out;
    }

    TempFolder folder_;
    // Declared after folder_ and therefore destroyed before it: the engine is gone when the save
    // folder is deleted.
    std::unique_ptr<eng::TestDriver> driver_;
};

// The conditions an effect can put on the stored "Sound". At 0.99 AboveZero is open and ExactlyOne
// is still shut; Always ignores the value.
enum class Gate { Always, AboveZero, ExactlyOne };

struct EffectCase {
    const char* method;
    // Left empty for operations called without an argument; the sizzling and pouring operations
    // get a float.
    eng::Arg arg;
    const char* clip;  // what the scene gives the operation's source
    Gate gate;
};

// Clips are not unique: "sizzle" serves both cooking and sizzling, "whoosh" both the pop-up and
// the pouring. The test therefore clears the log before each call instead of telling effects apart
// by clip.
const EffectCase Effects[] = {
    {"PlayButtonTap2Sound", {}, "click", Gate::AboveZero},
    {"PlayButtonTap1Sound", {}, "pop", Gate::AboveZero},
    {"PlayPopupOpen", {}, "whoosh", Gate::AboveZero},
    {"playCookingSound", {}, "sizzle", Gate::AboveZero},
    {"playdustbinSound", {}, "bin", Gate::AboveZero},
    {"PlaySizzlingSound", 3.0f, "sizzle", Gate::AboveZero},
    {"PlayPourDrinkSound", 2.0f, "whoosh", Gate::AboveZero},
    {"PlayTapSound", {}, "tick", Gate::AboveZero},
    {"PlayCoinDrop", {}, "coin", Gate::AboveZero},
    {"PlayOrderPickSound", {}, "order_taken", Gate::Always},
    {"PlayOrderBellSound", {}, "order_bell", Gate::Always},
    {"PlayBellSound", {}, "ding", Gate::AboveZero},
    {"playStarsSound", {}, "jackpot", Gate::ExactlyOne},
    {"PlayUpgradeSound", {}, "purchase", Gate::AboveZero},
    {"PlayXpLevelUP", {}, "level_up", Gate::AboveZero},
    {"PlayLevelComplete", {}, "level_won", Gate::AboveZero},
    {"playStarSound", {}, "star", Gate::AboveZero},
    {"PlayGrinderSound", {}, "spin", Gate::AboveZero},
    {"PlayOnServing", {}, "served", Gate::AboveZero},
    {"PlayCoinCollect", {}, "coins_count", Gate::AboveZero},
};

// Works out the expected answer for a gate. For -0.5 and 0 only Always opens, for 0.5 AboveZero
// opens too, and for 1 all three do.
bool opens(Gate gate, float sound) {
    switch (gate) {
        case Gate::Always: return true;
        case Gate::AboveZero: return sound > 0;
        case Gate::ExactlyOne: return sound == 1.0f;
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // as well.
    return false;
}

// Six stored values times twenty effects give 120 calls. The values sit on both sides of each
// limit: 0 and 0.01 for AboveZero, 0.99 and 1 for ExactlyOne.
TEST_F(SoundService, EachEffectPlaysOnlyWhenItsGateOnTheStoredSoundHolds) {
    SoundController& service = start(folder_.path());
    // Written straight to the preferences: the gate reads the stored value at each call.
    for (float sound : {-0.5f, 0.f, 0.01f, 0.5f, 0.99f, 1.f}) {
        prefs().setFloat("Sound", sound);
        for (const EffectCase& c : Effects) {
            // Sources from earlier rounds may still be playing, and restarting one also logs a
            // stop. Clearing here and counting plays alone leaves exactly this call's result.
            eng::nullMixer()->clearLog();
            // A call by name that reports failure ends the test, so it cannot pass for an effect
            // that was rightly kept silent.
            ASSERT_TRUE(service.call(c.method, c.arg)) << c.method;
            auto played = plays();
            if (opens(c.gate, sound)) {
                ASSERT_EQ(played.size(), 1u) << c.method << " at Sound " << sound;
                EXPECT_EQ(played[0]->clip, c.clip) << c.method;
                EXPECT_EQ(played[0]->group, "effects") << c.method;
            } else {
                EXPECT_TRUE(played.empty()) << c.method << " at Sound " << sound;
            }
        }
    }
}

TEST_F(SoundService, APlayingEffectStartsAgainAndTheStopsWorkWhateverTheVolume) {
    SoundController& service = start(folder_.path());
    prefs().setFloat("Sound", 1);
    service.PlaySizzlingSound(0);
    service.PlayPourDrinkSound(0);
    service.PlayGrinderSound();
    // The sizzle is still playing from the first call, so this logs "stop sizzle" and then "play
    // sizzle", not a second play on top of the first.
    service.PlaySizzlingSound(0);
    EXPECT_TRUE(service._sizzling->isPlaying());

    // Muting before the stops shows that they do not look at the gate. If they did, the three
    // sources would go on playing at 0.
    prefs().setFloat("Sound", 0);
    service.StopSizzlingSound();
    service.StopPouringSound();
    service.StopGrinderSound();
    EXPECT_FALSE(service._sizzling->isPlaying());
    EXPECT_FALSE(service._pourDrink->isPlaying());
    EXPECT_FALSE(service._grinder->isPlaying());
    EXPECT_EQ(lines(), (std::vector<std::string>{"play sizzle", "play whoosh", "play spin", "stop sizzle",
                                                 "play sizzle", "stop sizzle", "stop whoosh", "stop spin"}));
}

TEST_F(SoundService, MusicIgnoresSoundAndPlaysAtTheMusicVolume) {
    SoundController& service = start(folder_.path());
    // Sounds go to 0 and music to 0.4, so music that followed the wrong slider would be silent in
    // the log.
    service.setSoundsVolume(0);
    service.setMusicvolume(0.4f);

    service.PlayGpMusic();
    // Starting the menu music stops the game music first, which is why "stop music_game" comes
    // before "play music_menu" in the log.
    service.PlayBgMusic();
    driver().advance(1.0);
    EXPECT_TRUE(service._bgMusic->isPlaying());
    EXPECT_FALSE(service._GpMusic->isPlaying());
    service.StopBgMusic();
    EXPECT_FALSE(service._bgMusic->isPlaying());

    EXPECT_EQ(lines(), (std::vector<std::string>{"play music_game", "stop music_game", "play music_menu",
                                                 "stop music_menu"}));
    // Stops are logged with volume, group and loop as well, so all four entries are checked.
    for (const auto& e : log()) {
        EXPECT_FLOAT_EQ(e.volume, 0.4f) << e.clip;
        EXPECT_EQ(e.group, "music");
        EXPECT_TRUE(e.loop);
    }
}

TEST_F(SoundService, SlidersSetTheirSourcesAndStoreTheirValues) {
    {
        // The inner block keeps this reference to the first run only: the later start destroys the
        // engine that owns the service.
        SoundController& service = start(folder_.path());
        // The two sliders get different values so that a mix-up between them would show.
        service.setSoundsVolume(0.3f);
        service.setMusicvolume(0.6f);

        const std::vector<eng::Ref<eng::AudioSource>> effects = {
            service._BtnButtonTap1, service._BtnButtonTap2, service._popupOpen, service._cookingSound,
            service._dustBinSound,  service._sizzling,      service._pourDrink, service._tap,
            service._coindrop,      service._pickOrder,     service._Orderbell, service.__bell};
        // Sources the sounds slider must leave at the scene's 1. _mainmenuMusic belongs here too:
        // neither slider moves it.
        const std::vector<eng::Ref<eng::AudioSource>> ownVolume = {
            service._starsSound, service._upgrade, service._ExperiencelevelUP, service._LevelComplete,
            service._star,       service._grinder, service._serving,           service._coincollect,
            service._mainmenuMusic};
        for (const auto& s : effects) {
            ASSERT_TRUE(s);
            EXPECT_FLOAT_EQ(s->volume, 0.3f) << s->object().name();
        }
        for (const auto& s : ownVolume) {
            ASSERT_TRUE(s);
            EXPECT_FLOAT_EQ(s->volume, 1.f) << s->object().name();
        }
        EXPECT_FLOAT_EQ(service._bgMusic->volume, 0.6f);
        EXPECT_FLOAT_EQ(service._GpMusic->volume, 0.6f);
        EXPECT_FLOAT_EQ(service.GetVolume(), 0.3f);
        EXPECT_FLOAT_EQ(service.GetMusicVolume(), 0.6f);
        driver().step();
    }
    // The values outlive the run; the sources start again from the scene's own.
    SoundController& service = start(folder_.path());
    // The default of -1 can't be mistaken for a stored volume, so a missing key fails the check.
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound", -1), 0.3f);
    EXPECT_FLOAT_EQ(prefs().getFloat("Music", -1), 0.6f);
    EXPECT_FLOAT_EQ(service._BtnButtonTap2->volume, 1.f);
}

TEST_F(SoundService, TheSliderDecidesTheVolumeOfItsEffectsOnly) {
    SoundController& service = start(folder_.path());

    // Muted: the order bell still rings, at the slider's 0.
    service.setSoundsVolume(0);
    service.PlayOrderBellSound();
    service.PlayButtonTap2Sound();
    // The upgrade sound keeps its own volume but is still gated: silent at 0 here, at full volume
    // when the slider is at 0.5 below.
    service.PlayUpgradeSound();
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0]->clip, "order_bell");
    EXPECT_FLOAT_EQ(plays()[0]->volume, 0.f);

    // Half: the slider's sources play at 0.5, the others at their own volume; the stars stay quiet.
    eng::nullMixer()->clearLog();
    service.setSoundsVolume(0.5f);
    service.PlayButtonTap2Sound();
    service.PlayOrderPickSound();
    service.PlayUpgradeSound();
    service.PlayXpLevelUP();
    service.PlayLevelComplete();
    service.playStarSound();
    service.PlayGrinderSound();
    service.PlayOnServing();
    service.PlayCoinCollect();
    service.playStarsSound();
    // Holds copies of clip and volume, so the comparison does not depend on pointers into the log.
    struct Heard {
        std::string clip;
        float volume;
    };
    std::vector<Heard> heard;
    for (const auto* e : plays()) heard.push_back({e->clip, e->volume});
    const std::vector<Heard> expected = {{"click", 0.5f},    {"order_taken", 0.5f}, {"purchase", 1.f},
                                         {"level_up", 1.f},  {"level_won", 1.f},    {"star", 1.f},
                                         {"spin", 1.f},      {"served", 1.f},       {"coins_count", 1.f}};
    // Ten effects were called and nine are expected, because the stars need exactly 1. The size is
    // asserted first, as the loop indexes both lists.
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(heard[i].clip, expected[i].clip);
        EXPECT_FLOAT_EQ(heard[i].volume, expected[i].volume) << expected[i].clip;
    }
}

TEST_F(SoundService, FirstRunHasNoStoredVolumesSoOnlyTheUngatedEffectsPlay) {
    SoundController& service = start(folder_.path());
    EXPECT_FALSE(prefs().has("Sound"));
    EXPECT_FALSE(prefs().has("Music"));
    // A missing key reads as 0, which shuts every gate except Always.
    EXPECT_EQ(service.GetVolume(), 0.f);
    EXPECT_EQ(service.GetMusicVolume(), 0.f);

    service.PlayButtonTap2Sound();
    service.PlayCoinCollect();
    service.PlayOrderPickSound();
    service.PlayOrderBellSound();
    service.PlayBgMusic();
    EXPECT_EQ(lines(), (std::vector<std::string>{"play order_taken", "play order_bell", "play music_menu"}));
    EXPECT_FALSE(prefs().has("Sound")) << "playing stores nothing";
}

TEST_F(SoundService, OneServiceIsKeptForTheRunAndALaterCopyRemovesItself) {
    // Built by hand instead of through start, because multi-touch has to be switched on between
    // creating the engine and loading the scene.
    driver_ = std::make_unique<eng::TestDriver>(savedIn(folder_.path()));
    driver().engine().setMultiTouch(true);
    ASSERT_TRUE(driver().loadScene(ServiceScene));
    EXPECT_FALSE(driver().engine().multiTouch()) << "the service switches multi-touch off";
    SoundController* first = SoundController::_SoundController.get();
    ASSERT_NE(first, nullptr);
    first->PlayBgMusic();

    ASSERT_TRUE(driver().loadScene("EngineSample"));
    // Switched on again, so that finding it off later can only be the work of the second load.
    driver().engine().setMultiTouch(true);
    ASSERT_TRUE(driver().loadScene(ServiceScene));
    driver().step();
    EXPECT_FALSE(driver().engine().multiTouch()) << "a copy switches it off before it goes";

    auto services = eng::findAll<SoundController>(true);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services[0], first);
    EXPECT_EQ(SoundController::_SoundController.get(), first);
    EXPECT_TRUE(first->_bgMusic->isPlaying()) << "the first keeps playing";
    // A single play and no stop: neither scene change interrupted or restarted the music.
    EXPECT_EQ(lines(), (std::vector<std::string>{"play music_menu"}));
}

TEST_F(SoundService, FadeOutLowersTheVolumeOnGameTimeThenRemovesTheSource) {
    SoundController& service = start(folder_.path());
    service.setMusicvolume(1);
    service.PlayBgMusic();
    // These references turn false once their targets are destroyed, which is how the end of the
    // test sees the removal.
    eng::Ref<eng::AudioSource> music = service._bgMusic;
    eng::Ref<eng::Object> carrier(&music->object());
    service.startRoutine(service.SoundFadeOut(2.f, music));

    driver().advance(1.0);
    ASSERT_TRUE(music);
    // One second into a two-second fade from 1 leaves 1 - 1/2 = 0.5; the tolerance allows for the
    // fade moving in frame steps.
    EXPECT_NEAR(music->volume, 0.5f, 0.02f);
    EXPECT_TRUE(music->isPlaying());

    driver().engine().time.timeScale = 0;
    driver().step(30);
    EXPECT_NEAR(music->volume, 0.5f, 0.02f) << "no game time, no fading";
    driver().engine().time.timeScale = 1;

    // With the frozen steps not counting, 1.0 + 1.2 = 2.2 seconds of game time have passed, beyond
    // the 2 seconds of the fade.
    driver().advance(1.2);
    EXPECT_FALSE(carrier) << "the object that carried the sound is gone";
    EXPECT_FALSE(service._bgMusic);
    EXPECT_EQ(lines(), (std::vector<std::string>{"play music_menu", "stop music_menu"}));
}

}  // namespace
