// The game's one sound service: the menu and gameplay music and the effects,
// one audio source per sound (set in the scene that creates it), under the
// effects and music volumes stored in the preferences "Sound" and "Music".
// Kept for the whole run from the first scene that holds it; a copy in a later
// scene removes itself. Reached through SoundController::_SoundController.
#pragma once

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/sound/audio_source.hpp"

namespace fk {

class SoundController : public eng::Behaviour {
public:
    // Empty until the first service starts (and in scenes run without one).
    static inline eng::Ref<SoundController> _SoundController;

    // Music; their volume follows setMusicvolume.
    eng::Ref<eng::AudioSource> _bgMusic;
    eng::Ref<eng::AudioSource> _GpMusic;
    // Effects whose volume follows setSoundsVolume.
    eng::Ref<eng::AudioSource> _BtnButtonTap1;
    eng::Ref<eng::AudioSource> _BtnButtonTap2;
    eng::Ref<eng::AudioSource> _popupOpen;
    eng::Ref<eng::AudioSource> _cookingSound;
    eng::Ref<eng::AudioSource> _dustBinSound;
    eng::Ref<eng::AudioSource> _sizzling;
    eng::Ref<eng::AudioSource> _pourDrink;
    eng::Ref<eng::AudioSource> _tap;
    eng::Ref<eng::AudioSource> _coindrop;
    eng::Ref<eng::AudioSource> _pickOrder;
    eng::Ref<eng::AudioSource> _Orderbell;
    eng::Ref<eng::AudioSource> __bell;
    // Effects that keep their own volume.
    eng::Ref<eng::AudioSource> _starsSound;
    eng::Ref<eng::AudioSource> _upgrade;
    eng::Ref<eng::AudioSource> _ExperiencelevelUP;
    eng::Ref<eng::AudioSource> _LevelComplete;
    eng::Ref<eng::AudioSource> _star;
    eng::Ref<eng::AudioSource> _grinder;
    eng::Ref<eng::AudioSource> _serving;
    eng::Ref<eng::AudioSource> _coincollect;
    eng::Ref<eng::AudioSource> _mainmenuMusic;

    void PlayBgMusic();
    void PlayGpMusic();
    void StopBgMusic();

    // Each effect plays only while "Sound" is above 0, except where said.
    void PlayButtonTap2Sound();
    void PlayButtonTap1Sound();
    void PlayPopupOpen();
    void playCookingSound();
    void playdustbinSound();
    void PlaySizzlingSound(float time);
    void StopSizzlingSound();
    void PlayPourDrinkSound(float time);
    void StopPouringSound();
    void PlayTapSound();
    void PlayCoinDrop();
    void PlayOrderPickSound();  // always
    void PlayOrderBellSound();  // always
    void PlayBellSound();
    void playStarsSound();      // only while "Sound" is exactly 1
    void PlayUpgradeSound();
    void PlayXpLevelUP();
    void PlayLevelComplete();
    void playStarSound();
    void PlayGrinderSound();
    void StopGrinderSound();
    void PlayOnServing();
    void PlayCoinCollect();

    void setSoundsVolume(float amount);
    void setMusicvolume(float amount);
    // The stored volumes; 0 when never stored.
    float GetVolume() const;
    float GetMusicVolume() const;

    // Fades `sound` out over `time` seconds of game time, then stops it and
    // destroys the object that carries it.
    eng::Routine SoundFadeOut(float time, eng::Ref<eng::AudioSource> sound);

    void awake() override;
    void start() override;

    static void describe(eng::TypeBuilder<SoundController>& t);
};

}  // namespace fk
