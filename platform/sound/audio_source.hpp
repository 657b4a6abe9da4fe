// A sound source on an object: one clip of its own that plays, stops, pauses
// and resumes, plus one-shots over it. Its voice stops when the source is
// disabled or destroyed; one-shots play out.
#pragma once

#include <algorithm>
#include <string>

#include "platform/core/types.hpp"
#include "platform/sound/audio_clip.hpp"
#include "platform/sound/mixer.hpp"

namespace eng {

class AudioSource : public Behaviour {
public:
    SoundClip clip;
    float volume = 1;            // 0..1, multiplied by the group's volume
    bool loop = false;
    bool playOnAwake = true;     // plays whenever the source becomes enabled
    bool mute = false;           // plays silently, keeping its place
    std::string group = "effects";  // "music" or "effects"

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const;
    // Plays a clip over the source's own, which keeps playing.
    void PlayOneShot(const SoundClip& other, float volumeScale = 1);

    // Changes that reach a voice already playing.
    void setVolume(float v);
    void setMute(bool m);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    float voiceVolume() const { return mute ? 0.f : std::clamp(volume, 0.f, 1.f); }
    VoiceId voice_ = 0;
};

}  // namespace eng
