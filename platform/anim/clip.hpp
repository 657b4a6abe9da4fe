// Animation clips: property curves, sprite frames and events over time, loaded
// by name from content/animations/<name>.json (the asset kind "animation").
//
//   { "length": 1.0, "loop": true,
//     "curves":  [ { "path": "Body", "property": "position.y", "keys": [[0, 0], [0.5, 0.2], [1, 0]],
//                    "stepped": false } ],
//     "sprites": [ { "path": "", "keys": [[0, "cook_a"], [0.25, "cook_b"]] } ],
//     "events":  [ { "time": 0.5, "method": "OnStep", "arg": 1 } ] }
//
// Paths are relative to the animated object ("" is the object itself).
// Properties: position.x/y/z (world), localPosition.x/y/z, scale.x/y/z (local),
// rotation (local, degrees), color.r/g/b/a or alpha (every Tintable on the
// object), active (stepped: on above 0.5). Curves are linear between keys unless
// stepped; sprite keys are always stepped and go through the first SpriteHolder.
// Events call a registered method by name on the animated object's behaviours.
// "length" defaults to the last key or event time.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"

namespace eng {

enum class ClipProperty {
    PositionX, PositionY, PositionZ,
    LocalPositionX, LocalPositionY, LocalPositionZ,
    ScaleX, ScaleY, ScaleZ,
    Rotation,
    ColorR, ColorG, ColorB, ColorA,
    Active,
};

struct CurveKey {
    float time = 0;
    float value = 0;
};

struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::PositionX;
    bool stepped = false;
    std::vector<CurveKey> keys;  // sorted by time
    float sample(float t) const;
};

struct SpriteKey {
    float time = 0;
    Sprite sprite;
};

struct SpriteTrack {
    std::string path;
    std::vector<SpriteKey> keys;  // sorted by time
    const Sprite* sample(float t) const;
};

struct ClipEvent {
    float time = 0;
    std::string method;
    Arg arg;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<SpriteTrack> sprites;
    std::vector<ClipEvent> events;  // sorted by time

    // Reads a clip file's document; each problem goes to errors ("curves[1].property: ...")
    // and the rest still loads. Picture names go to pictures for the asset check.
    static AnimationClip parse(const Json& doc, const std::string& name, std::vector<std::string>& errors,
                               std::vector<std::string>& pictures);
    // Poses the objects under root at clip time t (already looped or clamped).
    // Paths that are not there are noted once in missing and logged.
    void pose(Object& root, float t, std::set<std::string>& missing) const;
};

// A clip named in a designer field; the content check reads the file behind it.
struct AnimationClipRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AnimationClipRef&) const = default;
};

// Adds the asset kinds "animation" (animations/*.json) and "animator"
// (animations/*.controller.json) to the running engine, once per engine.
void ensureAnimationAssetKinds();

// Reports the problems and asset names of a clip file into a loader context.
void checkClipFile(const std::string& name, LoadContext& ctx);

template <> struct FieldCodec<AnimationClipRef> {
    static const char* kind() { return "an animation name"; }
    static void load(AnimationClipRef& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v.name.clear(); return; }
        if (!j.is_string()) { ctx.error("expected an animation name, got " + j.dump()); return; }
        v.name = j.get<std::string>();
        if (v.name.empty()) return;
        ensureAnimationAssetKinds();
        ctx.checkAsset("animation", v.name);
        checkClipFile(v.name, ctx);
    }
    static Json save(const AnimationClipRef& v) { return v.name.empty() ? Json() : Json(v.name); }
    static void copy(const AnimationClipRef& s, AnimationClipRef& d, const CopyContext&) { d = s; }
};

// A clip by name from the running engine's content, read once per file version;
// nullptr (logged) when there is no such file. Problems in the file are logged once.
std::shared_ptr<const AnimationClip> loadClip(const std::string& name);

// A loader context for asset files of this module (clips, controllers): it
// collects errors and asset names instead of reporting them against a scene.
class AssetFileContext final : public LoadContext {
public:
    void error(const std::string& message) override;
    void deferReference(const std::string& ref, std::function<bool(Object*)> bind) override;
    void checkAsset(const std::string& kind, const std::string& name) override;
    void checkMethod(const Ref<Object>*, const std::string&, int) override {}

    std::vector<std::string> errors;
    std::vector<std::pair<std::string, std::string>> assets;  // kind, name
};

// Plays one clip: its time, the events passed on each step, the pose.
class ClipPlayer {
public:
    void start(std::shared_ptr<const AnimationClip> clip);
    void stop();
    // Moves time on by dt (already scaled by speeds) and lists the events passed,
    // each once per pass even when the step jumps over several.
    void advance(float dt, std::vector<const ClipEvent*>& passed);
    const AnimationClip* clip() const { return clip_.get(); }
    std::shared_ptr<const AnimationClip> clipShared() const { return clip_; }
    double time() const { return time_; }
    float clipTime() const;        // time inside the clip: looped or held at the end
    float normalizedTime() const;  // time over length; passes 1 on later loops
    bool finished() const;         // a clip that does not loop has reached its end

private:
    std::shared_ptr<const AnimationClip> clip_;
    double time_ = 0;
    bool fresh_ = true;  // events at time 0 fire on the first step
};

}  // namespace eng
