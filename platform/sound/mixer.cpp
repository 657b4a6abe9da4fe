/*
 * Holds the current mixer and what mixers share: voice ids, group volumes and clamping. NullMixer
 * outputs no sound; it works out from the clock which voices would still be heard, and logs plays,
 * one-shots, stops, pauses and resumes. Voices run on unscaled time, while log entries carry game
 * time.
 */
#include "platform/sound/mixer.hpp"

#include <algorithm>
#include <atomic>

#include "platform/core/engine.hpp"

namespace eng {

namespace {

// A static inside a function is built at the first call, so the mixer can be reached even during
// static initialisation.
std::unique_ptr<Mixer>& current() {
    static std::unique_ptr<Mixer> m;
    return m;
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Without an engine the clock stands at 0, so a voice gains no playing time.
double realNow() { return hasEngine() ? engine().time.unscaledTime : 0; }
double gameNow() { return hasEngine() ? engine().time.time : 0; }

}  // namespace

// ---- Mixer ----

VoiceId Mixer::newVoiceId() {
    // Counting starts at 1 because 0 means no voice. The counter is shared across mixers, so an id
    // handed out before a swap does not match a newer voice.
    static std::atomic<VoiceId> next{1};
    return next++;
}

void Mixer::setGroupVolume(const std::string& group, float volume) {
    // Stored before the notification, so that a handler calling groupVolume sees the new value.
    groups_[group] = clamp01(volume);
    groupVolumeChanged(group);
}

float Mixer::groupVolume(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 1.f : it->second;
}

float Mixer::effectiveVolume(float volume, const std::string& group) const { return clamp01(volume) * groupVolume(group); }

// ---- NullMixer ----

const char* soundLogKindName(SoundLogEntry::Kind kind) {
    switch (kind) {
        case SoundLogEntry::Kind::Play: return "play";
        case SoundLogEntry::Kind::OneShot: return "oneShot";
        case SoundLogEntry::Kind::Stop: return "stop";
        case SoundLogEntry::Kind::Pause: return "pause";
        case SoundLogEntry::Kind::Resume: return "resume";
    }
    return "?";
}

// Gives null for an unknown or finished voice. Paused and looping voices do not run out. A
// finished one stays in the map until play sweeps it or stop erases it.
const NullMixer::Voice* NullMixer::live(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    if (v.paused || v.loop) return &v;
    // A voice left from an earlier engine sees the clock start again: clamp.
    double heard = v.played + std::max(0.0, realNow() - v.runningSince);
    return heard < v.length ? &v : nullptr;
}

void NullMixer::note(SoundLogEntry::Kind kind, const Voice& v) {
    // Logs the volume as heard at this moment: a voice at 0.5 in a group at 0.4 is logged as 0.2.
    log_.push_back({v.clip, effectiveVolume(v.volume, v.group), v.loop, v.group, kind, gameNow()});
}

VoiceId NullMixer::play(const AudioClip& clip, float volume, bool loop, const std::string& group) {
    // Drops finished voices here, so the map does not grow with each clip played.
    for (auto it = voices_.begin(); it != voices_.end();) it = live(it->first) ? std::next(it) : voices_.erase(it);
    VoiceId id = newVoiceId();
    Voice& v = voices_[id];
    v.clip = clip.name;
    v.group = group;
    v.volume = clamp01(volume);
    v.loop = loop;
    v.length = clip.length;
    v.runningSince = realNow();
    note(SoundLogEntry::Kind::Play, v);
    return id;
}

void NullMixer::playOneShot(const AudioClip& clip, float volume, const std::string& group) {
    log_.push_back({clip.name, effectiveVolume(volume, group), false, group, SoundLogEntry::Kind::OneShot, gameNow()});
}

void NullMixer::stop(VoiceId voice) {
    // The entry is logged before the erase, since v points into the map. A voice that had already
    // finished is erased without a log entry.
    if (const Voice* v = live(voice)) note(SoundLogEntry::Kind::Stop, *v);
    voices_.erase(voice);
}

void NullMixer::pause(VoiceId voice) {
    if (!live(voice)) return;
    Voice& v = voices_.at(voice);
    if (v.paused) return;
    // Banks the stretch just heard. A 3 s clip started at 10 and paused at 11.2 has played 1.2 s;
    // resumed at 20, it ends at 21.8.
    v.played += std::max(0.0, realNow() - v.runningSince);
    v.paused = true;
    note(SoundLogEntry::Kind::Pause, v);
}

void NullMixer::resume(VoiceId voice) {
    if (!live(voice)) return;
    Voice& v = voices_.at(voice);
    if (!v.paused) return;
    v.paused = false;
    // Starts a new stretch from now, so the time spent paused is not counted as heard.
    v.runningSince = realNow();
    note(SoundLogEntry::Kind::Resume, v);
}

void NullMixer::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = clamp01(volume);
}

bool NullMixer::isPlaying(VoiceId voice) const {
    const Voice* v = live(voice);
    return v && !v->paused;
}

bool NullMixer::isPaused(VoiceId voice) const {
    const Voice* v = live(voice);
    return v && v->paused;
}

// ---- the current mixer ----

Mixer& mixer() {
    auto& m = current();
    if (!m) m = std::make_unique<NullMixer>();
    return *m;
}

void setMixer(std::unique_ptr<Mixer> next) {
    if (!next) next = std::make_unique<NullMixer>();
    if (auto& old = current()) {
        // Copied while the old mixer still exists; these values replace any that next already had
        // for the same groups.
        for (const auto& [group, volume] : old->groupVolumes()) next->setGroupVolume(group, volume);
        old.reset();  // the old device closes before the new one is used
    }
    current() = std::move(next);
}

// Null when the current mixer is of another type. With no mixer set yet, the call creates a
// NullMixer and returns it.
NullMixer* nullMixer() { return dynamic_cast<NullMixer*>(&mixer()); }

}  // namespace eng
