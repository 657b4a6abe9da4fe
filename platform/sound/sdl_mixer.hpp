// The mixer over SDL_mixer: 44.1 kHz stereo, one decoded chunk per file, each
// voice on a channel of its own (music loops too: a chunk looping forever).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/mixer.hpp"

struct Mix_Chunk;

namespace eng {

class SdlMixer final : public Mixer {
public:
    // Opens the audio device; nullptr, with the reason, when there is none.
    static std::unique_ptr<SdlMixer> open(std::string& whyNot);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    VoiceId play(const AudioClip& clip, float volume, bool loop, const std::string& group) override;
    void playOneShot(const AudioClip& clip, float volume, const std::string& group) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    bool isPaused(VoiceId voice) const override;

    // The SDL_mixer channel volume (0..128) a voice plays at; -1 when it is not playing.
    int channelVolume(VoiceId voice) const;

protected:
    void groupVolumeChanged(const std::string& group) override;

private:
    SdlMixer() = default;
    struct Voice {
        int channel = -1;
        float volume = 1;
        std::string group;
    };
    Mix_Chunk* chunk(const AudioClip& clip);
    int freeChannel();
    int channelOf(VoiceId voice) const;  // -1 once the channel finished or went to another voice
    void applyVolume(const Voice& v) const;

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelVoice_;
};

}  // namespace eng
