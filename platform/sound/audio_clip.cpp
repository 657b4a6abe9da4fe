/*
 * Turns a sound name into a file path and a length in seconds. findClip asks the running engine
 * for the path, then has readWavLength measure .wav files by walking their chunks, without
 * decoding samples. The outcome goes into a cache shared by all calls, keyed by path and renewed
 * when the file's size or write time changes.
 */
#include "platform/sound/audio_clip.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>

#include "platform/core/engine.hpp"

namespace eng {

namespace {

// WAV numbers are little-endian, so they are built byte by byte whatever the machine's order: 44
// AC 00 00 gives 44100. The top byte is widened to unsigned first, since shifting a promoted int
// by 24 could reach its sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct CachedLength {
    uintmax_t size = 0;
    std::filesystem::file_time_type written;
    // Empty for a file that is not .wav or could not be measured. That result is cached too, so
    // the file is not parsed again until it changes.
    std::optional<double> length;
};

}  // namespace

std::optional<double> readWavLength(const std::filesystem::path& file) {
    std::error_code ec;
    uintmax_t fileSize = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return std::nullopt;
    if (std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return std::nullopt;

    uint32_t bytesPerSecond = 0;
    uintmax_t pos = 12;
    while (pos + 8 <= fileSize) {
        unsigned char head[8];
        // Seeks to an absolute position because the reads above may stop partway through a chunk.
        // With a 16-byte "fmt " chunk first, its body starts at 20 and the next chunk header is at
        // 36.
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(head), 8)) return std::nullopt;
        std::string_view id(reinterpret_cast<char*>(head), 4);
        uintmax_t size = le32(head + 4);
        pos += 8;
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            uint32_t rate = le32(fmt + 4);
            bytesPerSecond = le32(fmt + 8);
            if (bytesPerSecond == 0) bytesPerSecond = rate * le16(fmt + 12);  // block align
        } else if (id == "data") {
            if (bytesPerSecond == 0) return std::nullopt;  // no format before the samples
            // Streamed or cut-off files claim more than they hold: count what is there.
            uintmax_t present = std::min(size, fileSize - pos);
            // For 44100 Hz, 16-bit stereo the rate is 176400 bytes per second, so 352800 bytes
            // present give 2 s.
            return static_cast<double>(present) / bytesPerSecond;
        }
        pos += size + (size & 1);  // chunks are padded to an even size
    }
    return std::nullopt;
}

AudioClip findClip(const std::string& name) {
    AudioClip clip;
    clip.name = name;
    // The name is kept even when nothing is found; the empty file is what makes the clip test
    // false.
    if (name.empty() || !hasEngine()) return clip;
    clip.file = engine().assetPath("sound", name);
    if (clip.file.empty()) return clip;

    // Revalidated by size and time, since tests and tools rewrite files under the same name.
    static std::map<std::string, CachedLength> cache;
    std::error_code ec;
    CachedLength now;
    now.size = std::filesystem::file_size(clip.file, ec);
    now.written = std::filesystem::last_write_time(clip.file, ec);
    auto it = cache.find(clip.file.string());
    if (it == cache.end() || it->second.size != now.size || it->second.written != now.written) {
        std::string ext = clip.file.extension().string();
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".wav") now.length = readWavLength(clip.file);
        it = cache.insert_or_assign(clip.file.string(), now).first;
    }
    if (it->second.length) {
        clip.length = *it->second.length;
        clip.lengthKnown = true;
    }
    return clip;
}

}  // namespace eng
