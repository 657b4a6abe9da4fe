/*
 * Turns voice ids into SDL_mixer channels and back. play() fetches the clip's cached chunk, claims
 * an idle channel and records the pairing twice: voices_ maps the id to its channel, and
 * channelVoice_ maps the channel to its latest id. Later calls on a voice go through channelOf(),
 * which trusts an id only while both records agree and the channel is active. Ended voices are not
 * announced; their entries linger until stop() or until their channel is claimed again.
 */
#include "platform/sound/sdl_mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"

namespace eng {

std::unique_ptr<SdlMixer> SdlMixer::open(std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        whyNot = Mix_GetError();
        // Balances the init above, since SDL counts inits per subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // without it .ogg files fail to load, and say so then
    std::unique_ptr<SdlMixer> m(new SdlMixer());
    // The vector's size doubles as the channel count, so it takes what SDL_mixer granted, not the
    // 16 asked for.
    m->channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(16)), 0);
    return m;
}

SdlMixer::~SdlMixer() {
    // The app may have shut SDL down already; then the device is gone with it.
    bool open = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (open) Mix_HaltChannel(-1);
    for (auto& [file, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    if (open) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mix_Chunk* SdlMixer::chunk(const AudioClip& clip) {
    if (!clip) return nullptr;
    // A failed load stays cached as null, so a bad file warns once and is not tried again.
    auto [it, fresh] = chunks_.try_emplace(clip.file.string(), nullptr);
    if (fresh) {
        it->second = Mix_LoadWAV(it->first.c_str());
        if (!it->second) logWarning("sound: cannot load ", it->first, ": ", Mix_GetError());
    }
    return it->second;
}

// Paused channels count as playing in SDL_mixer and are not handed out. With all 16 busy it asks
// for 32 and returns 16, the first new one; -1 if none were added.
int SdlMixer::freeChannel() {
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    int grown = Mix_AllocateChannels(static_cast<int>(channelVoice_.size() * 2));
    int first = static_cast<int>(channelVoice_.size());
    channelVoice_.resize(static_cast<size_t>(grown), 0);
    return first < grown ? first : -1;
}

int SdlMixer::channelOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (voice == 0 || it == voices_.end()) return -1;
    int ch = it->second.channel;
    // Channels are reused: without the owner check, an old id could stop or change a newer voice.
    return channelVoice_[static_cast<size_t>(ch)] == voice && Mix_Playing(ch) ? ch : -1;
}

void SdlMixer::applyVolume(const Voice& v) const {
    // A voice at 0.5 in a group at 0.5 gets 0.25 * 128 = 32.
    Mix_Volume(v.channel, static_cast<int>(std::lround(effectiveVolume(v.volume, v.group) * MIX_MAX_VOLUME)));
}

VoiceId SdlMixer::play(const AudioClip& clip, float volume, bool loop, const std::string& group) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return 0;
    int ch = freeChannel();
    if (ch < 0) return 0;
    // Taken after freeChannel(), whose resize would leave an earlier reference dangling.
    VoiceId& owner = channelVoice_[static_cast<size_t>(ch)];
    voices_.erase(owner);
    VoiceId id = newVoiceId();
    Voice v{ch, std::clamp(volume, 0.f, 1.f), group};
    applyVolume(v);  // before the first samples mix
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
        owner = 0;
        return 0;
    }
    owner = id;
    voices_[id] = v;
    return id;
}

void SdlMixer::playOneShot(const AudioClip& clip, float volume, const std::string& group) {
    play(clip, volume, false, group);  // a voice nobody holds: it still follows its group's volume
}

void SdlMixer::stop(VoiceId voice) {
    if (int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    voices_.erase(voice);
}

void SdlMixer::pause(VoiceId voice) {
    if (int ch = channelOf(voice); ch >= 0) Mix_Pause(ch);
}

void SdlMixer::resume(VoiceId voice) {
    if (int ch = channelOf(voice); ch >= 0) Mix_Resume(ch);
}

void SdlMixer::setVolume(VoiceId voice, float volume) {
    if (channelOf(voice) < 0) return;
    Voice& v = voices_.at(voice);
    v.volume = std::clamp(volume, 0.f, 1.f);
    applyVolume(v);
}

bool SdlMixer::isPlaying(VoiceId voice) const {
    int ch = channelOf(voice);
    return ch >= 0 && !Mix_Paused(ch);
}

bool SdlMixer::isPaused(VoiceId voice) const {
    int ch = channelOf(voice);
    return ch >= 0 && Mix_Paused(ch);
}

int SdlMixer::channelVolume(VoiceId voice) const {
    int ch = channelOf(voice);
    return ch >= 0 ? Mix_Volume(ch, -1) : -1;
}

void SdlMixer::groupVolumeChanged(const std::string& group) {
    // Ended voices may still be listed, so each is checked first.
    for (const auto& [id, v] : voices_)
        if (v.group == group && channelOf(id) >= 0) applyVolume(v);
}

bool useSdlMixer() {
    if (dynamic_cast<SdlMixer*>(&mixer())) return true;
    std::string why;
    auto m = SdlMixer::open(why);
    if (!m) {
        logInfo("sound: no audio device (", why, "); playing silently");
        // A null mixer already in place is kept, along with its log.
        if (!nullMixer()) setMixer(nullptr);
        return false;
    }
    setMixer(std::move(m));
    return true;
}

}  // namespace eng
