/*
 * Each source tracks at most one voice on the current mixer. Play resolves the clip's name and
 * keeps the voice id in voice_, which pausing, resuming, volume changes and queries then use; 0
 * means no voice. One-shots give back no id, so a later Stop or setVolume does not reach them.
 */
#include "platform/sound/audio_source.hpp"

#include "platform/core/log.hpp"

namespace eng {

namespace {

// A disabled source would never get the onDisable that stops its voice, so it plays nothing.
bool canPlay(const AudioSource& s) {
    if (s.isActiveAndEnabled()) return true;
    logWarning(s.object().path(), ": a disabled sound source cannot play");
    return false;
}

AudioClip resolve(const SoundClip& name, const Object& owner) {
    AudioClip c = findClip(name.name);
    // An empty name means no clip was chosen and passes without a warning.
    if (!c && !name.empty()) logWarning(owner.path(), ": missing sound '", name.name, "'");
    return c;
}

}  // namespace

void AudioSource::Play() {
    // Stops first, because overwriting voice_ would leave the old voice playing with no id to stop
    // it by. The old voice ends even when the new clip cannot play.
    Stop();
    if (clip.empty() || !canPlay(*this)) return;
    AudioClip c = resolve(clip, object());
    if (c) voice_ = mixer().play(c, voiceVolume(), loop, group);
}

void AudioSource::Stop() {
    if (voice_) mixer().stop(voice_);
    // Clearing the id makes a second Stop harmless, as when onDestroy follows onDisable.
    voice_ = 0;
}

void AudioSource::Pause() {
    if (voice_) mixer().pause(voice_);
}

void AudioSource::UnPause() {
    if (voice_) mixer().resume(voice_);
}

// A voice that ends by itself leaves its id in voice_, so a nonzero id alone does not prove that
// it is playing.
bool AudioSource::isPlaying() const { return voice_ && mixer().isPlaying(voice_); }
bool AudioSource::isPaused() const { return voice_ && mixer().isPaused(voice_); }

void AudioSource::PlayOneShot(const SoundClip& other, float volumeScale) {
    if (!canPlay(*this)) return;
    AudioClip c = resolve(other, object());
    // volumeScale multiplies the already clamped volume: 0.5 scaled by 0.8 is sent as 0.4. A muted
    // source still sends the one-shot, at 0.
    if (c) mixer().playOneShot(c, voiceVolume() * volumeScale, group);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (voice_) mixer().setVolume(voice_, voiceVolume());
}

void AudioSource::setMute(bool m) {
    mute = m;
    if (voice_) mixer().setVolume(voice_, voiceVolume());
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::onDisable() { Stop(); }
void AudioSource::onDestroy() { Stop(); }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("group", &AudioSource::group);
    t.method("Play", &AudioSource::Play);
    t.method("Stop", &AudioSource::Stop);
}

}  // namespace eng
