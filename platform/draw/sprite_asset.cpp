/*
 * Looks up a picture's file, size, pivot and scale by name and remembers the answer. spriteInfo()
 * finds the file through the engine, reads the size from its header, then lays the settings of
 * sprites.json over the defaults. One mutex guards both caches and stays locked while files are
 * read, so overridesFor() must be called with it held. References handed out last until
 * clearSpriteInfoCache(), and the generation tells holders that this has happened.
 */
#include "platform/draw/sprite_asset.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace eng {

namespace {

// The flags tell a value that was set from one that was left out, so a missing field keeps the
// default in SpriteInfo.
struct Override {
    bool hasPivot = false, hasPpu = false;
    Vec2 pivot;
    float pixelsPerUnit = 100;
};
using Overrides = std::map<std::string, Override, std::less<>>;

std::mutex g_mutex;
std::atomic<uint64_t> g_generation{1};
std::unordered_map<std::string, SpriteInfo> g_infos;    // "<roots>|<name>"
std::unordered_map<std::string, Overrides> g_overrides;  // "<roots>"

// One sprites.json; names already set by an earlier folder win.
void readOverrides(const std::filesystem::path& file, Overrides& out) {
    std::ifstream in(file);
    if (!in) return;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        logError(file.string(), ": ", e.what());
        return;
    }
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        logError(file.string(), ": expected {\"sprites\": {name: {...}}}");
        return;
    }
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
        // The first entry wins as a whole: if the content folder gives a picture only a pivot, a
        // later root's pixelsPerUnit for it is ignored.
        if (out.count(it.key())) continue;
        Override o;
        const auto& v = it.value();
        // An entry that is not an object is not stored, so a later folder can still supply it. A
        // bad field further down loses only that field.
        if (!v.is_object()) {
            logError(file.string(), ": ", it.key(), ": expected an object");
            continue;
        }
        for (auto f = v.begin(); f != v.end(); ++f) {
            if (f.key() == "pivot" && f.value().is_array() && f.value().size() == 2 && f.value()[0].is_number() &&
                f.value()[1].is_number()) {
                o.hasPivot = true;
                o.pivot = {f.value()[0].get<float>(), f.value()[1].get<float>()};
            } else if (f.key() == "pixelsPerUnit" && f.value().is_number() && f.value().get<float>() > 0) {
                o.hasPpu = true;
                o.pixelsPerUnit = f.value().get<float>();
            } else {
                logError(file.string(), ": ", it.key(), ".", f.key(), ": expected pivot [x, y] or pixelsPerUnit > 0");
            }
        }
        out.emplace(it.key(), o);
    }
}

std::string rootsKey(const EngineConfig& cfg) {
    std::string key = cfg.contentDir.string();
    for (const auto& r : cfg.assetRoots) key += ";" + r.string();
    return key;
}

const Overrides& overridesFor(const EngineConfig& cfg, const std::string& key) {
    auto it = g_overrides.find(key);
    if (it != g_overrides.end()) return it->second;
    Overrides o;
    readOverrides(cfg.contentDir / "pictures" / "sprites.json", o);
    for (const auto& r : cfg.assetRoots) readOverrides(r / "pictures" / "sprites.json", o);
    // Files that are absent or fail to parse count as having no entries, and that result is cached
    // too, so they are not read or logged again until the next clear.
    return g_overrides.emplace(key, std::move(o)).first->second;
}

}  // namespace

bool readPngSize(const std::filesystem::path& file, int& width, int& height) {
    // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height (big-endian).
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (!std::equal(sig, sig + 8, h) || h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    // Bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300. A number with its top bit set turns negative and
    // fails the check below.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    width = be(16);
    height = be(20);
    return width > 0 && height > 0;
}

const SpriteInfo& spriteInfo(const Engine& engine, const std::string& name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string roots = rootsKey(engine.config());
    std::string key = roots + "|" + name;
    auto it = g_infos.find(key);
    if (it != g_infos.end()) return it->second;

    SpriteInfo info;
    std::filesystem::path file = engine.assetPath("picture", name);
    int w = 0, h = 0;
    if (file.empty()) {
        // An empty name means no picture and is not an error. A failed lookup is cached like a
        // good one.
        if (!name.empty()) logError("no picture named '", name, "'");
    } else if (!readPngSize(file, w, h)) {
        logError(file.string(), ": not a PNG picture");
    } else {
        info.file = file.string();
        info.pixels = {static_cast<float>(w), static_cast<float>(h)};
    }
    const Overrides& o = overridesFor(engine.config(), roots);
    if (auto ov = o.find(name); ov != o.end()) {
        if (ov->second.hasPivot) info.pivot = ov->second.pivot;
        if (ov->second.hasPpu) info.pixelsPerUnit = ov->second.pixelsPerUnit;
    }
    // An unordered_map keeps its elements in place when it grows, so earlier references stay valid
    // as new pictures are added.
    return g_infos.emplace(std::move(key), std::move(info)).first->second;
}

void clearSpriteInfoCache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_infos.clear();
    g_overrides.clear();
    ++g_generation;
}

uint64_t spriteInfoGeneration() { return g_generation; }

}  // namespace eng
