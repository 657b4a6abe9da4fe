/*
 * Turns JSON clip documents into sorted curves, sprite tracks and events, keeps the results in a
 * cache by file path, and applies them to an object tree. Loading goes from readClip through
 * AnimationClip::parse, which gathers problems as text so that one bad entry doesn't stop the
 * rest. ClipPlayer then owns the running time: a caller advances it, takes the passed events, and
 * gives clipTime to pose. The cache is shared by loadClip and checkClipFile under one mutex, while
 * clips are handed out as shared const pointers, so a player keeps its clip when the file is read
 * again.
 */
#include "platform/anim/clip.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace eng {

namespace {

// Maps the spelling used in clip files to the property. "alpha" and "color.a" both give ColorA, so
// the two are the same curve target.
const std::pair<const char*, ClipProperty> kProperties[] = {
    {"position.x", ClipProperty::PositionX},
    {"position.y", ClipProperty::PositionY},
    {"position.z", ClipProperty::PositionZ},
    {"localPosition.x", ClipProperty::LocalPositionX},
    {"localPosition.y", ClipProperty::LocalPositionY},
    {"localPosition.z", ClipProperty::LocalPositionZ},
    {"scale.x", ClipProperty::ScaleX},
    {"scale.y", ClipProperty::ScaleY},
    {"scale.z", ClipProperty::ScaleZ},
    {"rotation", ClipProperty::Rotation},
    {"color.r", ClipProperty::ColorR},
    {"color.g", ClipProperty::ColorG},
    {"color.b", ClipProperty::ColorB},
    {"color.a", ClipProperty::ColorA},
    {"alpha", ClipProperty::ColorA},
    {"active", ClipProperty::Active},
};

// Exact, case-sensitive match; out is left alone when nothing matches.
bool parseProperty(const std::string& text, ClipProperty& out) {
    for (const auto& [name, p] : kProperties)
        if (text == name) {
            out = p;
            return true;
        }
    return false;
}

// Walks a clip document, noting each problem with where it is.
struct ClipReader {
    // Both lists belong to the caller of parse and are only appended to, so they must outlive the
    // reader.
    std::vector<std::string>& errors;
    std::vector<std::string>& pictures;

    void error(const std::string& where, const std::string& what) { errors.push_back(where + ": " + what); }

    // Unknown fields are reported but don't reject the entry. At the top level where is empty, so
    // the key stands alone instead of after a dot.
    void unknownKeys(const Json& j, const std::string& where, std::initializer_list<const char*> known) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                error(where.empty() ? it.key() : where + "." + it.key(), "unknown field");
    }

    // On failure out keeps its old value. parse depends on this to fall back to the computed
    // length.
    bool number(const Json& j, const std::string& where, float& out) {
        if (j.is_number()) {
            out = j.get<float>();
            return true;
        }
        if (j.is_boolean()) {  // "active" keys may be true/false
            out = j.get<bool>() ? 1.f : 0.f;
            return true;
        }
        error(where, "expected a number, got " + j.dump());
        return false;
    }

    // A missing path is no error: it gives "", which pose takes as the root object itself. A path
    // of the wrong type is reported and then treated the same way.
    std::string path(const Json& j, const std::string& where) {
        if (!j.contains("path")) return {};
        if (j["path"].is_string()) return j["path"].get<std::string>();
        error(where + ".path", "expected an object path, got " + j["path"].dump());
        return {};
    }

    // A bad path or "stepped" is reported and the curve still loads, but a bad property or key
    // list drops the whole curve. Single bad keys are skipped.
    void curve(const Json& j, const std::string& where, AnimationClip& clip) {
        if (!j.is_object()) return error(where, "expected a curve, got " + j.dump());
        unknownKeys(j, where, {"path", "property", "keys", "stepped"});
        ClipCurve c;
        c.path = path(j, where);
        if (!j.contains("property") || !j["property"].is_string()) return error(where + ".property", "expected a property name");
        std::string prop = j["property"].get<std::string>();
        if (!parseProperty(prop, c.property)) return error(where + ".property", "unknown property '" + prop + "'");
        if (j.contains("stepped")) {
            if (j["stepped"].is_boolean()) c.stepped = j["stepped"].get<bool>();
            else error(where + ".stepped", "expected a boolean");
        }
        // Set after reading "stepped", so the file can't override it: a blend between 0 and 1
        // would otherwise switch the object at the halfway point instead of at the key.
        if (c.property == ClipProperty::Active) c.stepped = true;
        // The conditional yields a temporary copy, kept alive by the const reference. A missing
        // list becomes null and fails the array test below.
        const Json& keys = j.contains("keys") ? j["keys"] : Json();
        if (!keys.is_array() || keys.empty()) return error(where + ".keys", "expected a list of [time, value]");
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string at = where + ".keys[" + std::to_string(i) + "]";
            CurveKey k;
            if (!keys[i].is_array() || keys[i].size() != 2) {
                error(at, "expected [time, value], got " + keys[i].dump());
                continue;
            }
            if (number(keys[i][0], at, k.time) && number(keys[i][1], at, k.value)) c.keys.push_back(k);
        }
        // Sampling does a binary search, so order matters. The stable sort keeps keys of equal
        // time in file order, which lets two keys at one time make a jump.
        std::stable_sort(c.keys.begin(), c.keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
        // Curves whose keys were all bad are dropped. parse calls keys.back() on each stored curve
        // and needs it to be non-empty.
        if (!c.keys.empty()) clip.curves.push_back(std::move(c));
    }

    // Follows the same steps as curve, but a key's value is a picture name or null.
    void sprites(const Json& j, const std::string& where, AnimationClip& clip) {
        if (!j.is_object()) return error(where, "expected a sprite track, got " + j.dump());
        unknownKeys(j, where, {"path", "keys"});
        SpriteTrack t;
        t.path = path(j, where);
        const Json& keys = j.contains("keys") ? j["keys"] : Json();
        if (!keys.is_array() || keys.empty()) return error(where + ".keys", "expected a list of [time, picture]");
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string at = where + ".keys[" + std::to_string(i) + "]";
            SpriteKey k;
            // The size is tested before element 1 is looked at, so a short list is reported and
            // not indexed past its end.
            if (!keys[i].is_array() || keys[i].size() != 2 || !(keys[i][1].is_string() || keys[i][1].is_null())) {
                error(at, "expected [time, picture name], got " + keys[i].dump());
                continue;
            }
            if (!number(keys[i][0], at, k.time)) continue;
            // A null picture leaves the key's default Sprite in place. The key is still stored, so
            // it ends the frame before it, but it adds no name to pictures.
            if (keys[i][1].is_string()) k.sprite.name = keys[i][1].get<std::string>();
            if (!k.sprite.empty()) pictures.push_back(k.sprite.name);
            t.keys.push_back(std::move(k));
        }
        std::stable_sort(t.keys.begin(), t.keys.end(), [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
        if (!t.keys.empty()) clip.sprites.push_back(std::move(t));
    }

    // An event needs a time and a non-empty method name; without either it is dropped.
    void event(const Json& j, const std::string& where, AnimationClip& clip) {
        if (!j.is_object()) return error(where, "expected an event, got " + j.dump());
        unknownKeys(j, where, {"time", "method", "arg"});
        ClipEvent e;
        if (!j.contains("time")) return error(where + ".time", "expected the event's time");
        if (!number(j["time"], where + ".time", e.time)) return;
        if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty())
            return error(where + ".method", "expected a method name");
        e.method = j["method"].get<std::string>();
        if (j.contains("arg")) {
            // The argument's codec reports into a local context, and its messages are then copied
            // out with the event's position in front. The event is kept even if its argument had
            // errors.
            AssetFileContext ctx;
            FieldCodec<Arg>::load(e.arg, j["arg"], ctx);
            for (const auto& m : ctx.errors) error(where + ".arg", m);
        }
        clip.events.push_back(std::move(e));
    }
};

// Calls f with each element and its position, such as "curves[1]", which becomes the prefix of
// error messages. A missing list is fine; anything but an array is reported.
template <class F>
void eachIn(const Json& doc, const char* key, F&& f, ClipReader& r) {
    if (!doc.contains(key)) return;
    if (!doc[key].is_array()) return r.error(key, "expected a list");
    for (size_t i = 0; i < doc[key].size(); ++i) f(doc[key][i], std::string(key) + "[" + std::to_string(i) + "]");
}

}  // namespace

// Times outside the keys hold the first or last value. With keys [0, 0], [0.5, 0.2], [1, 0], a
// time of 0.25 lies halfway to the second key and gives 0.1.
float ClipCurve::sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. The two returns above ensure that it is neither the first
    // key nor the end, so next - 1 is valid. Where inner keys share a time equal to t, prev is the
    // last of them.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    auto prev = next - 1;
    if (stepped || next->time <= prev->time) return prev->value;
    return lerp(prev->value, next->value, (t - prev->time) / (next->time - prev->time));
}

// Holds each picture until the next key's time: with keys at 0 and 0.25, a time of 0.1 gives the
// first and 0.25 the second. Before the first key the first picture is used. The pointer refers
// into keys, so it lasts only as long as the track is unchanged.
const Sprite* SpriteTrack::sample(float t) const {
    if (keys.empty()) return nullptr;
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const SpriteKey& k) { return v < k.time; });
    return next == keys.begin() ? &keys.front().sprite : &(next - 1)->sprite;
}

// Returns a usable clip whatever the document holds; a document that isn't an object gives an
// empty clip with just its name.
AnimationClip AnimationClip::parse(const Json& doc, const std::string& name, std::vector<std::string>& errors,
                                   std::vector<std::string>& pictures) {
    AnimationClip clip;
    clip.name = name;
    ClipReader r{errors, pictures};
    if (!doc.is_object()) {
        r.error("clip", "expected a JSON object");
        return clip;
    }
    r.unknownKeys(doc, "", {"length", "loop", "curves", "sprites", "events"});
    eachIn(doc, "curves", [&](const Json& j, const std::string& at) { r.curve(j, at, clip); }, r);
    eachIn(doc, "sprites", [&](const Json& j, const std::string& at) { r.sprites(j, at, clip); }, r);
    eachIn(doc, "events", [&](const Json& j, const std::string& at) { r.event(j, at, clip); }, r);
    // Events at the same time keep their file order, and so fire in it.
    std::stable_sort(clip.events.begin(), clip.events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    if (doc.contains("loop")) {
        if (doc["loop"].is_boolean()) clip.loop = doc["loop"].get<bool>();
        else r.error("loop", "expected a boolean");
    }
    // The default length is the latest key or event, never below 0. A curve ending at 1 and an
    // event at 1.2 give 1.2.
    float last = 0;
    for (const auto& c : clip.curves) last = std::max(last, c.keys.back().time);
    for (const auto& s : clip.sprites) last = std::max(last, s.keys.back().time);
    for (const auto& e : clip.events) last = std::max(last, e.time);
    clip.length = last;
    // clip.length already holds the default, so a value that isn't a number leaves it there. A
    // negative one has been written by then and must be put back.
    if (doc.contains("length") && r.number(doc["length"], "length", clip.length) && clip.length < 0) {
        r.error("length", "must not be negative");
        clip.length = last;
    }
    return clip;
}

// Curves are applied in file order, then sprite tracks, so a later curve on the same property
// wins. The caller keeps missing between calls; a fresh set each time would log the same path
// again.
void AnimationClip::pose(Object& root, float t, std::set<std::string>& missing) const {
    auto resolve = [&](const std::string& path) -> Object* {
        if (path.empty()) return &root;
        if (Object* o = root.find(path)) return o;
        if (missing.insert(path).second) logWarning("animation '", name, "': no object '", path, "' under ", root.path());
        return nullptr;
    };
    for (const auto& c : curves) {
        Object* o = resolve(c.path);
        if (!o) continue;
        float v = c.sample(t);
        switch (c.property) {
            case ClipProperty::PositionX:
            case ClipProperty::PositionY:
            case ClipProperty::PositionZ: {
                // Each curve drives one axis: the vector is read back, one part changed and the
                // whole written, so curves for x and y add up and axes without a curve keep their
                // value.
                Vec3 p = o->position();
                (c.property == ClipProperty::PositionX ? p.x : c.property == ClipProperty::PositionY ? p.y : p.z) = v;
                o->setPosition(p);
                break;
            }
            case ClipProperty::LocalPositionX:
            case ClipProperty::LocalPositionY:
            case ClipProperty::LocalPositionZ: {
                Vec3 p = o->localPosition();
                (c.property == ClipProperty::LocalPositionX ? p.x : c.property == ClipProperty::LocalPositionY ? p.y : p.z) = v;
                o->setLocalPosition(p);
                break;
            }
            case ClipProperty::ScaleX:
            case ClipProperty::ScaleY:
            case ClipProperty::ScaleZ: {
                Vec3 s = o->localScale();
                (c.property == ClipProperty::ScaleX ? s.x : c.property == ClipProperty::ScaleY ? s.y : s.z) = v;
                o->setLocalScale(s);
                break;
            }
            case ClipProperty::Rotation: o->setLocalRotation(v); break;
            case ClipProperty::ColorR:
            case ClipProperty::ColorG:
            case ClipProperty::ColorB:
            case ClipProperty::ColorA:
                // Each tint is read separately, so behaviours with different colors keep their
                // other channels.
                for (const auto& b : o->behaviours()) {
                    auto* tint = dynamic_cast<Tintable*>(b.get());
                    if (!tint) continue;
                    Color col = tint->tint();
                    float& part = c.property == ClipProperty::ColorR   ? col.r
                                  : c.property == ClipProperty::ColorG ? col.g
                                  : c.property == ClipProperty::ColorB ? col.b
                                                                       : col.a;
                    part = v;
                    tint->setTint(col);
                }
                break;
            case ClipProperty::Active:
                // Sets the state only when it changes, since pose may run with the same value many
                // times.
                if (o->activeSelf() != (v > 0.5f)) o->setActive(v > 0.5f);
                break;
        }
    }
    for (const auto& s : sprites) {
        Object* o = resolve(s.path);
        if (!o) continue;
        const Sprite* frame = s.sample(t);
        for (const auto& b : o->behaviours())
            if (auto* holder = dynamic_cast<SpriteHolder*>(b.get())) {
                // An unchanged picture isn't set again. The break below is outside this test, so
                // the search ends at the first holder either way.
                if (frame && holder->sprite() != *frame) holder->setSprite(*frame);
                break;
            }
    }
}

// ---- files ----

void ensureAnimationAssetKinds() {
    if (!hasEngine()) return;
    Engine& e = engine();
    if (!e.assetKindKnown("animation")) e.addAssetKind("animation", "animations", {".json"});
    if (!e.assetKindKnown("animator")) e.addAssetKind("animator", "animations", {".controller.json"});
}

// fieldPath, when set, tells which part of the value was being read.
void AssetFileContext::error(const std::string& message) { errors.push_back(fieldPath.empty() ? message : fieldPath + ": " + message); }

// Asset files have no scene objects to point to, so the reference is reported and bind is called
// at once with null.
void AssetFileContext::deferReference(const std::string& ref, std::function<bool(Object*)> bind) {
    error("object references cannot be used here ('" + ref + "')");
    bind(nullptr);
}

void AssetFileContext::checkAsset(const std::string& kind, const std::string& name) {
    if (!name.empty()) assets.emplace_back(kind, name);
}

namespace {

// The result of reading one version of a file. Problems are stored with the clip so later callers
// can report them without reading it again. The clip pointer is set even for a broken file.
struct CachedClip {
    std::filesystem::file_time_type stamp;
    std::shared_ptr<const AnimationClip> clip;
    std::vector<std::string> errors;
    std::vector<std::string> pictures;
    bool logged = false;
};

// Guards g_clips. readClip doesn't lock it itself, so its callers must hold it for the call and
// for as long as they use the returned entry.
std::mutex g_clipMutex;
std::map<std::string, CachedClip> g_clips;  // by file path

// Reads (or finds) the clip file of a name; nullptr when there is none.
CachedClip* readClip(const std::string& name, std::string& file) {
    ensureAnimationAssetKinds();
    if (!hasEngine()) return nullptr;
    std::filesystem::path path = engine().assetPath("animation", name);
    if (path.empty()) return nullptr;
    file = path.string();
    std::error_code ec;
    auto stamp = std::filesystem::last_write_time(path, ec);
    auto it = g_clips.find(file);
    // Any different write time counts as a new version, even an older one, as when a previous copy
    // of the file is put back.
    if (it != g_clips.end() && it->second.stamp == stamp) return &it->second;
    CachedClip entry;
    entry.stamp = stamp;
    AnimationClip clip;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    try {
        clip = AnimationClip::parse(Json::parse(text.str()), name, entry.errors, entry.pictures);
    } catch (const std::exception& e) {
        // Text that can't be parsed gives an empty clip with its name and one error. It is cached
        // like any other, so the file isn't parsed again until its write time changes.
        entry.errors.push_back(std::string("not valid JSON: ") + e.what());
        clip.name = name;
    }
    entry.clip = std::make_shared<const AnimationClip>(std::move(clip));
    // Replaces an older entry, which also clears logged so the new version's problems get logged.
    // Players still holding the old clip keep it alive.
    return &(g_clips[file] = std::move(entry));
}

std::string shortName(const std::string& name) { return "animations/" + name + ".json"; }

}  // namespace

// Reports the stored problems on every call and doesn't touch logged, so a content check doesn't
// silence the log of a later loadClip.
void checkClipFile(const std::string& name, LoadContext& ctx) {
    std::lock_guard<std::mutex> lock(g_clipMutex);
    std::string file;
    CachedClip* c = readClip(name, file);
    if (!c) return;  // the asset check reports the missing file
    for (const auto& e : c->errors) ctx.error(shortName(name) + ": " + e);
    for (const auto& p : c->pictures) ctx.checkAsset("picture", p);
}

std::shared_ptr<const AnimationClip> loadClip(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_clipMutex);
    std::string file;
    CachedClip* c = readClip(name, file);
    if (!c) {
        logWarning("no animation '", name, "' (", shortName(name), ")");
        return nullptr;
    }
    // A clip with errors is still returned, with the parts that loaded.
    if (!c->logged) {
        c->logged = true;
        for (const auto& e : c->errors) logError(shortName(name), ": ", e);
    }
    return c->clip;
}

// ---- playing ----

void ClipPlayer::stop() {
    clip_.reset();
    time_ = 0;
    fresh_ = true;
}

void ClipPlayer::start(std::shared_ptr<const AnimationClip> clip) {
    clip_ = std::move(clip);
    time_ = 0;
    fresh_ = true;
}

// Events count in the span after the previous time up to and including the new one, so one on the
// border of two steps fires once. A negative dt counts as 0. The listed pointers refer into the
// clip, so use them before start or stop lets go of it.
void ClipPlayer::advance(float dt, std::vector<const ClipEvent*>& passed) {
    passed.clear();
    if (!clip_) {  // an empty state still keeps time, for exit times
        time_ += std::max(0.f, dt);
        return;
    }
    // On the first step the span begins just below 0, or an event at exactly 0 would be left out.
    double prev = fresh_ ? -1e-9 : time_;
    fresh_ = false;
    // The time isn't wrapped at the end of a loop; clipTime does that, and normalizedTime needs
    // the full count.
    time_ += std::max(0.f, dt);
    double now = time_;
    double len = clip_->length;
    std::vector<std::pair<double, const ClipEvent*>> hits;
    for (const auto& e : clip_->events) {
        // A loop without length would divide by zero below, so it is handled as a single pass.
        if (!clip_->loop || len <= 0) {
            if (prev < e.time && e.time <= now) hits.emplace_back(e.time, &e);
            continue;
        }
        // Every pass of the loop that this step covers fires the event once.
        double k = std::max(0.0, std::floor((prev - e.time) / len));
        // With length 1 and an event at 0.5, a step from 0.4 to 2.6 fires it at 0.5, 1.5 and 2.5.
        // The guard bounds the work to 1000 passes for one event in one step.
        for (int guard = 0; e.time + k * len <= now && guard < 1000; ++guard, k += 1)
            if (e.time + k * len > prev) hits.emplace_back(e.time + k * len, &e);
    }
    // Hits were gathered event by event. Events at 0.2 and 0.8 over two passes of length 1 come as
    // 0.2, 1.2, 0.8, 1.8 and must be put in playing order.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& h : hits) passed.push_back(h.second);
}

// At time 2.25 with length 1, a loop gives 0.25 and a single pass 1. A loop at exactly its length
// is back at 0.
float ClipPlayer::clipTime() const {
    if (!clip_ || clip_->length <= 0) return 0;
    if (clip_->loop) return static_cast<float>(std::fmod(time_, static_cast<double>(clip_->length)));
    return static_cast<float>(std::min(time_, static_cast<double>(clip_->length)));
}

float ClipPlayer::normalizedTime() const {
    if (!clip_) return static_cast<float>(time_);  // as if one second long
    // Without a length there is nothing to divide by, so the clip counts as fully played.
    if (clip_->length <= 0) return 1;
    return static_cast<float>(time_ / clip_->length);
}

// False without a clip. A clip of length 0 that doesn't loop is finished from the start.
bool ClipPlayer::finished() const { return clip_ && !clip_->loop && time_ >= clip_->length; }

}  // namespace eng
