// The animator: states that each play a clip, and transitions between them on
// parameters (triggers, bools, numbers) or at an exit time; and the older
// Animation component that plays one clip of its list by name.
//
// A controller lives in content/animations/<name>.controller.json (the asset kind
// "animator") or inline in the Animator's own fields, in the same shape:
//   { "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "door_idle", "speed": 1 },
//                 { "name": "Open", "clip": "door_open" } ],
//     "transitions": [
//       { "from": "Idle", "to": "Open", "conditions": [ { "parameter": "Open", "mode": "trigger" } ] },
//       { "from": "Open", "to": "Idle", "exitTime": 1 },
//       { "from": "any", "to": "Broken", "conditions": [ { "parameter": "Broken", "mode": "true" } ] } ] }
// Condition modes: trigger, true, false (bools), greater, less, equals, notEqual
// (numbers against "threshold"). A trigger stays set until a transition that
// names it fires. A transition fires when its conditions hold and the state's
// normalised time has reached exitTime (if it has one; with no conditions it
// waits for the end of the clip). At most one transition fires per frame, the
// first in the list; "any" transitions into the current state need a trigger.
//
// Animators run on scaled time unless unscaledTime is set. Disabling one
// resets it: enabled again, it starts over in the default state.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/clip.hpp"
#include "platform/core/engine.hpp"

namespace eng {

enum class ConditionMode { Trigger, True, False, Greater, Less, Equals, NotEqual };

template <> struct FieldCodec<ConditionMode> {
    static const char* kind() { return "a condition mode"; }
    static void load(ConditionMode& v, const Json& j, LoadContext& ctx);
    static Json save(const ConditionMode& v);
    static void copy(const ConditionMode& s, ConditionMode& d, const CopyContext&) { d = s; }
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::Trigger;
    float threshold = 0;
    static void describe(FieldList<AnimatorCondition>& f);
};

struct AnimatorState {
    std::string name;
    AnimationClipRef clip;  // none: an empty state that only keeps time
    float speed = 1;
    static void describe(FieldList<AnimatorState>& f);
};

struct AnimatorTransition {
    std::string from;  // a state name, or "any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1;  // normalised; negative: none
    static void describe(FieldList<AnimatorTransition>& f);
};

struct AnimatorController {
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    static void describe(FieldList<AnimatorController>& f);
    int indexOf(const std::string& state) const;
    // Names that do not resolve, duplicate states and the like.
    std::vector<std::string> problems() const;
};

// A controller file named in a designer field; the content check reads it.
struct AnimatorControllerRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AnimatorControllerRef&) const = default;
};

void checkControllerFile(const std::string& name, LoadContext& ctx);

template <> struct FieldCodec<AnimatorControllerRef> {
    static const char* kind() { return "an animator controller name"; }
    static void load(AnimatorControllerRef& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v.name.clear(); return; }
        if (!j.is_string()) { ctx.error("expected an animator controller name, got " + j.dump()); return; }
        v.name = j.get<std::string>();
        if (v.name.empty()) return;
        ensureAnimationAssetKinds();
        ctx.checkAsset("animator", v.name);
        checkControllerFile(v.name, ctx);
    }
    static Json save(const AnimatorControllerRef& v) { return v.name.empty() ? Json() : Json(v.name); }
    static void copy(const AnimatorControllerRef& s, AnimatorControllerRef& d, const CopyContext&) { d = s; }
};

// A controller by name from the running engine's content (read once per file version).
std::shared_ptr<const AnimatorController> loadController(const std::string& name);

class Animator : public Behaviour {
public:
    AnimatorControllerRef controller;  // a file; when empty, the inline fields below
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    float speed = 1;
    bool unscaledTime = false;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool triggerSet(const std::string& name) const;
    // Jumps to a state (from its start), without a transition.
    void Play(const std::string& state);

    const std::string& currentState() const;
    bool hasState(const std::string& state) const;
    float normalizedTime() const;  // over the current state's clip length; passes 1 on later loops

    void onEnable() override;
    void onDisable() override;
    void tick(const Time& time);  // run by the animation system
    static void describe(TypeBuilder<Animator>& t);

private:
    const AnimatorController& graph() const;
    bool ready();
    void enter(int state);
    bool transition();

    bool resolved_ = false;
    std::shared_ptr<const AnimatorController> file_;
    AnimatorController inline_;
    std::vector<std::shared_ptr<const AnimationClip>> clips_;  // per state
    // Per state, the transitions that leave it (its own and "any"), in their
    // order; per transition, the state it goes to (-1: none). Found by name once
    // the controller is read, rather than every frame.
    std::vector<std::vector<size_t>> leaving_;
    std::vector<int> targets_;
    int current_ = -1;
    uint64_t entries_ = 0;  // rises on every state change, so events stop after one
    ClipPlayer player_;
    std::set<std::string> triggers_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> numbers_;
    std::set<std::string> missing_;
};

// Plays one clip of its list at a time, by name.
class Animation : public Behaviour {
public:
    std::vector<AnimationClipRef> clips;
    bool playOnAwake = true;  // plays the first clip when enabled
    bool unscaledTime = false;
    float speed = 1;

    void Play(const std::string& clip = "");  // empty: the first clip
    void Stop();
    bool isPlaying() const;
    const std::string& currentClip() const { return current_; }

    void onEnable() override;
    void onDisable() override;
    void tick(const Time& time);
    static void describe(TypeBuilder<Animation>& t);

private:
    ClipPlayer player_;
    std::string current_;
    uint64_t plays_ = 0;
    std::set<std::string> missing_;
};

// Fires clip events on an object's behaviours by method name; stops when the
// owner goes away or its play changes (plays rises). Unknown names are logged.
void fireClipEvents(Behaviour& owner, const std::vector<const ClipEvent*>& events, const std::string& clip,
                    const uint64_t& plays);

}  // namespace eng
