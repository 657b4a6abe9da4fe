// The mixer: voices that play clips with a volume, looping or not, in a group
// ("music", "effects") whose volume multiplies theirs. One mixer serves the
// process: the SDL one when the game has a sound device, otherwise the null
// mixer, which plays nothing but logs every request so tests can read it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/audio_clip.hpp"

namespace eng {

// A playing clip; 0 is no voice. Ids are unique across mixers, so a voice of a
// replaced mixer simply reads as stopped.
using VoiceId = uint64_t;

class Mixer {
public:
    virtual ~Mixer() = default;

    // Starts a clip; volume is the source's (0..1), before the group's.
    virtual VoiceId play(const AudioClip& clip, float volume, bool loop, const std::string& group) = 0;
    // Fire and forget: plays over whatever else is playing and cannot be stopped.
    virtual void playOneShot(const AudioClip& clip, float volume, const std::string& group) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Sounding now: false once stopped, paused or played to its end.
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual bool isPaused(VoiceId voice) const = 0;

    // Group volumes (0..1, default 1) multiply the volume of every voice in the group, playing ones included.
    void setGroupVolume(const std::string& group, float volume);
    float groupVolume(const std::string& group) const;
    const std::map<std::string, float>& groupVolumes() const { return groups_; }

protected:
    static VoiceId newVoiceId();
    float effectiveVolume(float volume, const std::string& group) const;
    virtual void groupVolumeChanged(const std::string& group) {}

private:
    std::map<std::string, float> groups_;
};

// One line of the null mixer's log.
struct SoundLogEntry {
    enum class Kind { Play, OneShot, Stop, Pause, Resume };
    std::string clip;
    float volume = 0;   // after the group volume
    bool loop = false;
    std::string group;
    Kind kind = Kind::Play;
    double time = 0;    // game time when it was asked for
};
const char* soundLogKindName(SoundLogEntry::Kind kind);

// Plays nothing. A voice sounds for its clip's length in unscaled engine time
// (clips of unknown length count as 1 s) unless it loops; pauses hold it.
class NullMixer final : public Mixer {
public:
    VoiceId play(const AudioClip& clip, float volume, bool loop, const std::string& group) override;
    void playOneShot(const AudioClip& clip, float volume, const std::string& group) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    bool isPaused(VoiceId voice) const override;

    const std::vector<SoundLogEntry>& log() const { return log_; }
    void clearLog() { log_.clear(); }

private:
    struct Voice {
        std::string clip, group;
        float volume = 1;
        bool loop = false;
        double length = 1;
        double played = 0;      // seconds heard before the current run
        double runningSince = 0;
        bool paused = false;
    };
    const Voice* live(VoiceId id) const;  // nullptr once stopped or played out
    void note(SoundLogEntry::Kind kind, const Voice& v);

    std::map<VoiceId, Voice> voices_;
    std::vector<SoundLogEntry> log_;
};

// The current mixer; a NullMixer until something else is set.
Mixer& mixer();
// Replaces the current mixer (nullptr: a fresh NullMixer). The group volumes carry over.
void setMixer(std::unique_ptr<Mixer> next);
// The current mixer when it is the null one (what tests read), else nullptr.
NullMixer* nullMixer();

// Opens the sound device through SDL_mixer and makes it the current mixer.
// Without a device it keeps a null mixer, logs one line and returns false.
bool useSdlMixer();

}  // namespace eng
