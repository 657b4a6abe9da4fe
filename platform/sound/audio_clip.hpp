// Sound clips by name: a file of the asset kind "sound" (content/sounds or the
// generated sounds folder, .wav or .ogg), the field type that content uses to
// name one, and the clip's length read from the file's header.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/types.hpp"

namespace eng {

// A clip named in a designer field; empty means no clip.
struct SoundClip {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const SoundClip&) const = default;
};

template <> struct FieldCodec<SoundClip> {
    static const char* kind() { return "a sound name"; }
    static void load(SoundClip& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v.name.clear(); return; }
        if (!j.is_string()) { ctx.error("expected a sound name, got " + j.dump()); return; }
        v.name = j.get<std::string>();
        ctx.checkAsset("sound", v.name);
    }
    static Json save(const SoundClip& v) { return v.name.empty() ? Json() : Json(v.name); }
    static void copy(const SoundClip& s, SoundClip& d, const CopyContext&) { d = s; }
};

// A clip resolved to its file.
struct AudioClip {
    std::string name;
    std::filesystem::path file;  // empty when no file has the name
    double length = 1;           // seconds
    bool lengthKnown = false;    // false for .ogg and unreadable files: length stays 1 s
    explicit operator bool() const { return !file.empty(); }
};

// Looks a clip up in the running engine's sound folders. Lengths are cached by file.
AudioClip findClip(const std::string& name);

// Seconds of sound in a PCM or float WAV file; nullopt when the header cannot be read.
std::optional<double> readWavLength(const std::filesystem::path& file);

}  // namespace eng
