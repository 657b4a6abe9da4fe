/*
 * Turns requests from the rest of the game into Play and Stop on one audio source each. Most
 * effects first ask GetVolume, which reads the stored "Sound" value, while music and the stop
 * methods go straight to their sources. The two volume setters both adjust sources and store the
 * level, so the gate follows a change at the next call. The first service to start publishes
 * itself and stays; later copies destroy their own object.
 */
#include "state/sound_controller.hpp"

#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"

namespace fk {

namespace {

// Used for both writing and reading. Renaming a key would leave the player's stored volume behind,
// and the getter would return 0.
constexpr const char* SoundKey = "Sound";
constexpr const char* MusicKey = "Music";

// Restarts a source from the beginning; a source the scene left unset plays nothing.
void play(const eng::Ref<eng::AudioSource>& source) {
    if (source) source->Play();
}

// An unset source is passed over here too, so switching tracks works when a scene has set just one
// of them.
void stop(const eng::Ref<eng::AudioSource>& source) {
    if (source) source->Stop();
}

}  // namespace

// A later copy asks for this as well; its start then destroys it.
void SoundController::awake() { object().keepAcrossLoads(); }

void SoundController::start() {
    // One touch at a time, for the whole game.
    eng::engine().setMultiTouch(false);
    // Comparing with this keeps the published service from destroying itself should start run on
    // it again. The return keeps a copy from replacing the reference.
    if (_SoundController && _SoundController.get() != this) {
        eng::destroy(&object());
        return;
    }
    _SoundController = this;
}

// ---- music ----

void SoundController::PlayBgMusic() {
    // The other track is stopped first so the two don't overlap. The music volume is not checked:
    // at 0 the track still runs, and raising the volume with setMusicvolume makes it heard without
    // another Play.
    stop(_GpMusic);
    play(_bgMusic);
}

void SoundController::PlayGpMusic() {
    stop(_bgMusic);
    play(_GpMusic);
}

// Stops both tracks, so the caller needn't know which one is running.
void SoundController::StopBgMusic() {
    stop(_bgMusic);
    stop(_GpMusic);
}

// ---- effects: the gate reads the stored volume at each call ----

void SoundController::PlayButtonTap2Sound() {
    // The gate compares with 0, not with a loudness: 0.3 lets the sound start, 0 does not. Until a
    // volume has been stored GetVolume returns 0, so gated effects stay silent.
    if (GetVolume() > 0) play(_BtnButtonTap2);
}

void SoundController::PlayButtonTap1Sound() {
    if (GetVolume() > 0) play(_BtnButtonTap1);
}

void SoundController::PlayPopupOpen() {
    if (GetVolume() > 0) play(_popupOpen);
}

void SoundController::playCookingSound() {
    if (GetVolume() > 0) play(_cookingSound);
}

void SoundController::playdustbinSound() {
    if (GetVolume() > 0) play(_dustBinSound);
}

// The argument is ignored and sets no length; a caller that wants the sound cut short uses
// StopSizzlingSound.
void SoundController::PlaySizzlingSound(float) {
    if (GetVolume() > 0) play(_sizzling);
}

// Not gated, so a sound that began before the volume went to 0 can still be stopped.
void SoundController::StopSizzlingSound() { stop(_sizzling); }

// The argument is ignored here too; StopPouringSound ends the sound early.
void SoundController::PlayPourDrinkSound(float) {
    if (GetVolume() > 0) play(_pourDrink);
}

void SoundController::StopPouringSound() { stop(_pourDrink); }

void SoundController::PlayTapSound() {
    if (GetVolume() > 0) play(_tap);
}

void SoundController::PlayCoinDrop() {
    if (GetVolume() > 0) play(_coindrop);
}

// The order sounds skip the gate: they play whatever "Sound" holds, at their source's volume.
void SoundController::PlayOrderPickSound() { play(_pickOrder); }

void SoundController::PlayOrderBellSound() { play(_Orderbell); }

void SoundController::PlayBellSound() {
    if (GetVolume() > 0) play(__bell);
}

void SoundController::playStarsSound() {
    // An exact comparison: a stored 0.99 keeps this sound silent, so a volume control has to reach
    // 1 itself.
    if (GetVolume() == 1.0f) play(_starsSound);
}

// This effect and those after it are not in setSoundsVolume's list. The stored value decides
// whether they start, not how loud they are: at 0.3 they play at their source's own volume.
void SoundController::PlayUpgradeSound() {
    if (GetVolume() > 0) play(_upgrade);
}

void SoundController::PlayXpLevelUP() {
    if (GetVolume() > 0) play(_ExperiencelevelUP);
}

void SoundController::PlayLevelComplete() {
    if (GetVolume() > 0) play(_LevelComplete);
}

void SoundController::playStarSound() {
    if (GetVolume() > 0) play(_star);
}

void SoundController::PlayGrinderSound() {
    if (GetVolume() > 0) play(_grinder);
}

// Ungated like the other stop methods.
void SoundController::StopGrinderSound() { stop(_grinder); }

void SoundController::PlayOnServing() {
    if (GetVolume() > 0) play(_serving);
}

void SoundController::PlayCoinCollect() {
    if (GetVolume() > 0) play(_coincollect);
}

// ---- volumes ----

void SoundController::setSoundsVolume(float amount) {
    // Goes through pointers to the members, skipping the unset ones. An effect added here follows
    // the volume; one left out keeps its source's own.
    for (const auto* source : {&_BtnButtonTap1, &_BtnButtonTap2, &_popupOpen, &_cookingSound, &_dustBinSound,
                               &_sizzling, &_pourDrink, &_tap, &_coindrop, &_pickOrder, &_Orderbell, &__bell})
        if (*source) (*source)->setVolume(amount);
    // Stored even if no source is set. GetVolume reads this value, so storing 0 also silences the
    // gated effects outside the list.
    eng::engine().prefs().setFloat(SoundKey, amount);
}

void SoundController::setMusicvolume(float amount) {
    for (const auto* source : {&_bgMusic, &_GpMusic})
        if (*source) (*source)->setVolume(amount);
    eng::engine().prefs().setFloat(MusicKey, amount);
}

float SoundController::GetVolume() const { return eng::engine().prefs().getFloat(SoundKey, 0); }

float SoundController::GetMusicVolume() const { return eng::engine().prefs().getFloat(MusicKey, 0); }

// ---- fade-out ----

eng::Routine SoundController::SoundFadeOut(float time, eng::Ref<eng::AudioSource> sound) {
    // The reference is looked up again each frame, because the source may be destroyed during the
    // wait; the fade then simply ends.
    while (eng::AudioSource* source = sound.get()) {
        // Lifts a pause each frame, so a paused source is heard while it fades.
        source->UnPause();
        if (source->volume <= 0) {
            source->Stop();
            // The whole object goes, not just the source, so the sound must not share its object
            // with something that has to stay.
            eng::destroy(&source->object());
            co_return;
        }
        // The step is measured against full volume: with `time` 2 and frames of 0.02 s it takes
        // off 0.01, so a fade from 1 needs about 2 s and one from 0.5 about 1 s. `time` must be
        // above 0.
        source->setVolume(source->volume - eng::engine().time.deltaTime / time);
        co_await eng::nextFrame();
    }
}

// ---- fields and methods ----

void SoundController::describe(eng::TypeBuilder<SoundController>& t) {
    t.field("_bgMusic", &SoundController::_bgMusic);
    t.field("_GpMusic", &SoundController::_GpMusic);
    t.field("_BtnButtonTap1", &SoundController::_BtnButtonTap1);
    t.field("_BtnButtonTap2", &SoundController::_BtnButtonTap2);
    t.field("_popupOpen", &SoundController::_popupOpen);
    t.field("_cookingSound", &SoundController::_cookingSound);
    t.field("_dustBinSound", &SoundController::_dustBinSound);
    t.field("_sizzling", &SoundController::_sizzling);
    t.field("_pourDrink", &SoundController::_pourDrink);
    t.field("_tap", &SoundController::_tap);
    t.field("_coindrop", &SoundController::_coindrop);
    t.field("_pickOrder", &SoundController::_pickOrder);
    t.field("_Orderbell", &SoundController::_Orderbell);
    t.field("__bell", &SoundController::__bell);
    t.field("_starsSound", &SoundController::_starsSound);
    t.field("_upgrade", &SoundController::_upgrade);
    t.field("_ExperiencelevelUP", &SoundController::_ExperiencelevelUP);
    t.field("_LevelComplete", &SoundController::_LevelComplete);
    t.field("_star", &SoundController::_star);
    t.field("_grinder", &SoundController::_grinder);
    t.field("_serving", &SoundController::_serving);
    t.field("_coincollect", &SoundController::_coincollect);
    t.field("_mainmenuMusic", &SoundController::_mainmenuMusic);

    // Names by which methods can be called as strings, the way eng::MethodCall does for buttons.
    // They keep the members' mixed capitals, as in playStarSound, and must match exactly.
    t.method("PlayBgMusic", &SoundController::PlayBgMusic);
    t.method("PlayGpMusic", &SoundController::PlayGpMusic);
    t.method("StopBgMusic", &SoundController::StopBgMusic);
    t.method("PlayButtonTap2Sound", &SoundController::PlayButtonTap2Sound);
    t.method("PlayButtonTap1Sound", &SoundController::PlayButtonTap1Sound);
    t.method("PlayPopupOpen", &SoundController::PlayPopupOpen);
    t.method("playCookingSound", &SoundController::playCookingSound);
    t.method("playdustbinSound", &SoundController::playdustbinSound);
    t.method("PlaySizzlingSound", &SoundController::PlaySizzlingSound);
    t.method("StopSizzlingSound", &SoundController::StopSizzlingSound);
    t.method("PlayPourDrinkSound", &SoundController::PlayPourDrinkSound);
    t.method("StopPouringSound", &SoundController::StopPouringSound);
    t.method("PlayTapSound", &SoundController::PlayTapSound);
    t.method("PlayCoinDrop", &SoundController::PlayCoinDrop);
    t.method("PlayOrderPickSound", &SoundController::PlayOrderPickSound);
    t.method("PlayOrderBellSound", &SoundController::PlayOrderBellSound);
    t.method("PlayBellSound", &SoundController::PlayBellSound);
    t.method("playStarsSound", &SoundController::playStarsSound);
    t.method("PlayUpgradeSound", &SoundController::PlayUpgradeSound);
    t.method("PlayXpLevelUP", &SoundController::PlayXpLevelUP);
    t.method("PlayLevelComplete", &SoundController::PlayLevelComplete);
    t.method("playStarSound", &SoundController::playStarSound);
    t.method("PlayGrinderSound", &SoundController::PlayGrinderSound);
    t.method("StopGrinderSound", &SoundController::StopGrinderSound);
    t.method("PlayOnServing", &SoundController::PlayOnServing);
    t.method("PlayCoinCollect", &SoundController::PlayCoinCollect);
    t.method("setSoundsVolume", &SoundController::setSoundsVolume);
    t.method("setMusicvolume", &SoundController::setMusicvolume);
}

}  // namespace fk
