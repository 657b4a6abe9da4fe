/*
 * Plays clips on objects in two ways: a state graph that switches clips on parameters and exit
 * times, and a simpler player that picks a clip by name. Controller files are parsed into a cache
 * keyed by path and shared as read-only data. An Animator resolves its graph on the first tick or
 * Play after enabling; each tick then tries a transition, advances the clip, poses the object and
 * fires events, in that order. Event handlers may change the animation in the middle of a tick, so
 * both components keep a counter that rises on such changes and cuts the remaining events short.
 */
#include "platform/anim/animator.hpp"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/anim/anim_system.hpp"
#include "platform/core/log.hpp"

namespace eng {

// ---- controller data ----

namespace {
// One table serves both directions, so load and save cannot disagree on a mode's name.
const std::pair<const char*, ConditionMode> kModes[] = {
    {"trigger", ConditionMode::Trigger}, {"true", ConditionMode::True},     {"false", ConditionMode::False},
    {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},     {"equals", ConditionMode::Equals},
    {"notEqual", ConditionMode::NotEqual},
};

// The word is reserved: a transition from "any" leaves every state, even if some state has that
// name.
bool isAny(const std::string& from) { return from == "any"; }
}  // namespace

// An unknown name, or a value that is not a string, reports an error and leaves v as it was.
void FieldCodec<ConditionMode>::load(ConditionMode& v, const Json& j, LoadContext& ctx) {
    if (j.is_string())
        for (const auto& [name, mode] : kModes)
            if (j.get<std::string>() == name) {
                v = mode;
                return;
            }
    ctx.error("expected one of trigger, true, false, greater, less, equals, notEqual; got " + j.dump());
}

Json FieldCodec<ConditionMode>::save(const ConditionMode& v) {
    for (const auto& [name, mode] : kModes)
        if (mode == v) return name;
    return "trigger";
}

void AnimatorCondition::describe(FieldList<AnimatorCondition>& f) {
    f.field("parameter", &AnimatorCondition::parameter);
    f.field("mode", &AnimatorCondition::mode);
    f.field("threshold", &AnimatorCondition::threshold);
}

void AnimatorState::describe(FieldList<AnimatorState>& f) {
    f.field("name", &AnimatorState::name);
    f.field("clip", &AnimatorState::clip);
    f.field("speed", &AnimatorState::speed);
}

void AnimatorTransition::describe(FieldList<AnimatorTransition>& f) {
    f.field("from", &AnimatorTransition::from);
    f.field("to", &AnimatorTransition::to);
    f.field("conditions", &AnimatorTransition::conditions);
    f.field("exitTime", &AnimatorTransition::exitTime);
}

// These names are the keys a controller file uses, so renaming one breaks existing content.
void AnimatorController::describe(FieldList<AnimatorController>& f) {
    f.field("defaultState", &AnimatorController::defaultState);
    f.field("states", &AnimatorController::states);
    f.field("transitions", &AnimatorController::transitions);
}

// The first match wins; -1 means no such state, so test the result before indexing with it.
int AnimatorController::indexOf(const std::string& state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> AnimatorController::problems() const {
    std::vector<std::string> out;
    if (states.empty()) out.push_back("no states");
    // Duplicates show up because indexOf returns the first match: with states A, B, A the entry at
    // 2 gets 0 back and is reported, while the first A is not.
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name.empty()) out.push_back("states[" + std::to_string(i) + "] has no name");
        else if (indexOf(states[i].name) != static_cast<int>(i)) out.push_back("two states are named '" + states[i].name + "'");
    }
    if (!defaultState.empty() && indexOf(defaultState) < 0) out.push_back("no default state '" + defaultState + "'");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        std::string at = "transitions[" + std::to_string(i) + "]";
        if (t.from.empty()) out.push_back(at + " has no 'from' (a state name or \"any\")");
        else if (!isAny(t.from) && indexOf(t.from) < 0) out.push_back(at + " comes from an unknown state '" + t.from + "'");
        if (indexOf(t.to) < 0) out.push_back(at + " goes to an unknown state '" + t.to + "'");
        for (const auto& c : t.conditions)
            if (c.parameter.empty()) out.push_back(at + " has a condition without a parameter");
    }
    return out;
}

// ---- controller files ----

namespace {

// The result of one read of a controller file. Errors and asset names are kept so that a content
// check can repeat them without parsing again. A new file version replaces the whole entry, which
// also resets logged.
struct CachedController {
    std::filesystem::file_time_type stamp;
    std::shared_ptr<const AnimatorController> controller;
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, std::string>> assets;
    bool logged = false;
};

// Guards g_controllers and the entries readController points to. checkControllerFile calls
// ctx.checkAsset while holding it, and a recursive mutex lets the same thread lock it again
// without deadlock.
std::recursive_mutex g_controllerMutex;
std::map<std::string, CachedController> g_controllers;

std::string controllerFileName(const std::string& name) { return "animations/" + name + ".controller.json"; }

// Call with g_controllerMutex held and use the result only while it is held, since a later read
// can overwrite the entry. Null means no engine or no path for the name. A file with errors still
// gives an entry.
CachedController* readController(const std::string& name) {
    ensureAnimationAssetKinds();
    if (!hasEngine()) return nullptr;
    std::filesystem::path path = engine().assetPath("animator", name);
    if (path.empty()) return nullptr;
    std::error_code ec;
    auto stamp = std::filesystem::last_write_time(path, ec);
    auto it = g_controllers.find(path.string());
    // Any difference in the time stamp, older or newer, causes a fresh read.
    if (it != g_controllers.end() && it->second.stamp == stamp) return &it->second;
    CachedController entry;
    entry.stamp = stamp;
    AnimatorController c;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    AssetFileContext ctx;
    try {
        Json doc = Json::parse(text.str());
        if (doc.is_object()) recordFields<AnimatorController>().loadAll(c, doc, ctx);
        else ctx.error("expected a JSON object");
    } catch (const std::exception& e) {
        // After a parse failure c is still empty, so problems() below adds "no states" to this
        // error.
        ctx.error(std::string("not valid JSON: ") + e.what());
    }
    entry.errors = std::move(ctx.errors);
    // Must run before c is moved into the shared controller.
    for (auto& p : c.problems()) entry.errors.push_back(std::move(p));
    entry.assets = std::move(ctx.assets);
    entry.controller = std::make_shared<const AnimatorController>(std::move(c));
    // Animators holding the previous version keep it alive through their shared_ptr until they
    // load again.
    return &(g_controllers[path.string()] = std::move(entry));
}

}  // namespace

void checkControllerFile(const std::string& name, LoadContext& ctx) {
    std::lock_guard<std::recursive_mutex> lock(g_controllerMutex);
    CachedController* c = readController(name);
    // Silent, because the field codec has already passed the name to checkAsset.
    if (!c) return;
    for (const auto& e : c->errors) ctx.error(controllerFileName(name) + ": " + e);
    for (const auto& [kind, asset] : c->assets) ctx.checkAsset(kind, asset);
}

std::shared_ptr<const AnimatorController> loadController(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(g_controllerMutex);
    CachedController* c = readController(name);
    if (!c) {
        logWarning("no animator controller '", name, "' (", controllerFileName(name), ")");
        return nullptr;
    }
    // Errors are logged once per file version, however many animators load it.
    if (!c->logged) {
        c->logged = true;
        for (const auto& e : c->errors) logError(controllerFileName(name), ": ", e);
    }
    return c->controller;
}

// ---- events ----

void fireClipEvents(Behaviour& owner, const std::vector<const ClipEvent*>& events, const std::string& clip,
                    const uint64_t& plays) {
    if (events.empty()) return;
    // Reads empty once the owner is destroyed. It is tested before plays, which refers to the
    // owner's own counter and cannot be read after that.
    Ref<Behaviour> self(&owner);
    uint64_t play = plays;
    for (const ClipEvent* e : events) {
        Object& o = owner.object();
        if (!o.sendMessage(e->method, e->arg))
            logWarning("animation event '", e->method, "' of '", clip, "': no behaviour on ", o.path(), " has it; ignored");
        // The handler may have destroyed, disabled or redirected the animation.
        if (!self || plays != play || !owner.isActiveAndEnabled()) return;
    }
}

// ---- Animator ----

const AnimatorController& Animator::graph() const { return file_ ? *file_ : inline_; }

// Reads the controller on first use after enabling, so that code which adds an
// Animator can fill its fields in the same frame.
bool Animator::ready() {
    // An attempt is not repeated: a graph without states keeps giving false until the component is
    // enabled again.
    if (resolved_) return current_ >= 0;
    resolved_ = true;
    ensureAnimationAssetKinds();
    file_.reset();
    if (!controller.empty()) file_ = loadController(controller.name);
    // A named file that cannot be loaded also falls back to the inline fields, but their problems
    // are logged only when no file was named.
    if (!file_) {
        inline_.defaultState = defaultState;
        inline_.states = states;
        inline_.transitions = transitions;
        if (controller.empty())
            for (const auto& p : inline_.problems()) logWarning("Animator on ", object().path(), ": ", p);
    }
    clips_.clear();
    // One slot per state, null where it has no clip, so a state index also indexes clips_.
    for (const auto& s : graph().states) clips_.push_back(s.clip.empty() ? nullptr : loadClip(s.clip.name));
    const AnimatorController& g = graph();
    leaving_.assign(g.states.size(), {});
    targets_.clear();
    for (size_t i = 0; i < g.transitions.size(); ++i) {
        const AnimatorTransition& t = g.transitions[i];
        // Stored even when -1, so that targets_ lines up with the transition list; transition()
        // skips those.
        targets_.push_back(g.indexOf(t.to));
        // Going through the transitions in order keeps each list in that order, which decides who
        // wins. With "any" at 0 and Idle to Open at 1, Idle gets 0, 1 and Open gets 0.
        for (size_t s = 0; s < g.states.size(); ++s)
            if (isAny(t.from) || t.from == g.states[s].name) leaving_[s].push_back(i);
    }
    if (graph().states.empty()) return false;
    // An unknown default falls back to the first state, which exists because empty graphs have
    // returned above.
    int first = graph().defaultState.empty() ? 0 : graph().indexOf(graph().defaultState);
    enter(first < 0 ? 0 : first);
    return true;
}

// Also restarts the clip when the state is already current. Raising entries_ ends a fireClipEvents
// loop that is still running for the earlier entry. clips_ must be filled first.
void Animator::enter(int state) {
    current_ = state;
    ++entries_;
    player_.start(state >= 0 ? clips_[static_cast<size_t>(state)] : nullptr);
}

// A state entered by Play while disabled is dropped, because the next ready() enters the default
// state. Parameters set before enabling are kept.
void Animator::onEnable() {
    resolved_ = false;
    animSystem().attach();
    animSystem().animators.add(this);
}

// Parameters are forgotten with the state, so set them again after enabling. Raising entries_
// stops pending events even if a handler disables and re-enables the animator at once.
void Animator::onDisable() {
    animSystem().animators.remove(this);
    resolved_ = false;
    current_ = -1;
    ++entries_;
    player_.stop();
    triggers_.clear();
    bools_.clear();
    numbers_.clear();
}

void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }
void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }
bool Animator::triggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
void Animator::SetBool(const std::string& name, bool value) { bools_[name] = value; }
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
// Integers and floats share one map: after SetInteger of 3, GetFloat gives 3.0, and GetInteger
// cuts 2.9 down to 2. An unset number reads as 0.
void Animator::SetInteger(const std::string& name, int value) { numbers_[name] = static_cast<float>(value); }
int Animator::GetInteger(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
void Animator::SetFloat(const std::string& name, float value) { numbers_[name] = value; }
float Animator::GetFloat(const std::string& name) const {
    auto it = numbers_.find(name);
    return it != numbers_.end() ? it->second : 0.f;
}

// ready() may enter the default state first; the requested one then replaces it at once. An
// unknown name leaves the current state running.
void Animator::Play(const std::string& state) {
    if (!ready()) return;
    int i = graph().indexOf(state);
    if (i < 0) {
        logWarning("Animator on ", object().path(), " has no state '", state, "'");
        return;
    }
    enter(i);
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? graph().states[static_cast<size_t>(current_)].name : none;
}

bool Animator::hasState(const std::string& state) const { return graph().indexOf(state) >= 0; }

float Animator::normalizedTime() const { return current_ >= 0 ? player_.normalizedTime() : 0.f; }

bool Animator::transition() {
    const AnimatorController& g = graph();
    if (current_ < 0 || static_cast<size_t>(current_) >= leaving_.size()) return false;
    for (size_t i : leaving_[static_cast<size_t>(current_)]) {
        const AnimatorTransition& t = g.transitions[i];
        bool any = isAny(t.from);
        int to = targets_[i];
        if (to < 0) continue;
        bool usesTrigger = false;
        bool holds = true;
        // Conditions are joined by "and". Unset parameters count with their defaults, so False
        // holds, and so does Less with threshold 1, before anything is set.
        for (const auto& c : t.conditions) {
            float n = GetFloat(c.parameter);
            switch (c.mode) {
                case ConditionMode::Trigger:
                    usesTrigger = true;
                    holds = holds && triggerSet(c.parameter);
                    break;
                case ConditionMode::True: holds = holds && GetBool(c.parameter); break;
                case ConditionMode::False: holds = holds && !GetBool(c.parameter); break;
                case ConditionMode::Greater: holds = holds && n > c.threshold; break;
                case ConditionMode::Less: holds = holds && n < c.threshold; break;
                case ConditionMode::Equals: holds = holds && n == c.threshold; break;
                case ConditionMode::NotEqual: holds = holds && n != c.threshold; break;
            }
        }
        if (!holds) continue;
        if (any && to == current_ && !usesTrigger) continue;  // or it would restart every frame
        // Conditions without an exitTime give -1, no wait; neither of them gives 1, the end of the
        // clip; an exitTime of 0.5 waits for half the clip, with or without conditions.
        float exit = t.exitTime >= 0 ? t.exitTime : (t.conditions.empty() ? 1.f : -1.f);
        // Turning a transition down leaves its triggers set, so one raised early waits here for
        // the exit time.
        if (exit >= 0 && player_.normalizedTime() < exit) continue;
        // Triggers are used up only now that the transition is certain; those it does not name
        // stay set.
        for (const auto& c : t.conditions)
            if (c.mode == ConditionMode::Trigger) triggers_.erase(c.parameter);
        enter(to);
        return true;
    }
    return false;
}

void Animator::tick(const Time& time) {
    if (!ready()) return;
    // Comes before the advance, so a state entered now already moves on by this frame's time, at
    // its own speed.
    transition();
    const AnimatorState& state = graph().states[static_cast<size_t>(current_)];
    // The speeds multiply: a delta of 0.02 with speed 2 and state speed 0.5 advances the clip by
    // 0.02.
    float dt = (unscaledTime ? time.unscaledDeltaTime : time.deltaTime) * speed * state.speed;
    std::vector<const ClipEvent*> events;
    player_.advance(dt, events);
    // This copy keeps the clip, and its name passed on by reference, alive until the call ends.
    std::shared_ptr<const AnimationClip> clip = player_.clipShared();  // events may switch clips
    if (!clip) return;
    // Posed before the events fire, so handlers see the object as it stands this frame.
    clip->pose(object(), player_.clipTime(), missing_);
    fireClipEvents(*this, events, clip->name, entries_);
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller);
    t.field("defaultState", &Animator::defaultState);
    t.field("states", &Animator::states);
    t.field("transitions", &Animator::transitions);
    t.field("speed", &Animator::speed);
    t.field("unscaledTime", &Animator::unscaledTime);
    t.method("SetTrigger", &Animator::SetTrigger);
    t.method("ResetTrigger", &Animator::ResetTrigger);
    t.method("Play", &Animator::Play);
}

// ---- Animation ----

void Animation::Play(const std::string& name) {
    const AnimationClipRef* ref = nullptr;
    // An empty name takes the first entry that names a clip, skipping blank ones.
    for (const auto& c : clips)
        if (name.empty() ? !c.empty() : c.name == name) {
            ref = &c;
            break;
        }
    if (!ref) {
        logWarning("Animation on ", object().path(), " has no clip '", name, "'");
        return;
    }
    auto clip = loadClip(ref->name);
    // A clip that cannot be loaded leaves the current one playing.
    if (!clip) return;
    // Rises even when the same clip is played again, so events left over from the earlier play are
    // not fired.
    ++plays_;
    current_ = ref->name;
    player_.start(std::move(clip));
}

// current_ is left alone, so currentClip() still names the last clip after a stop.
void Animation::Stop() {
    ++plays_;
    player_.stop();
}

bool Animation::isPlaying() const { return player_.clip() && !player_.finished(); }

void Animation::onEnable() {
    ensureAnimationAssetKinds();
    animSystem().attach();
    animSystem().animations.add(this);
    // The check on clips avoids Play's warning on a component that has none.
    if (playOnAwake && !clips.empty()) Play();
}

void Animation::onDisable() {
    animSystem().animations.remove(this);
    Stop();
}

void Animation::tick(const Time& time) {
    // A finished or stopped clip is not posed again. This test also stands in for a null check on
    // clip below.
    if (!isPlaying()) return;
    std::vector<const ClipEvent*> events;
    player_.advance((unscaledTime ? time.unscaledDeltaTime : time.deltaTime) * speed, events);
    std::shared_ptr<const AnimationClip> clip = player_.clipShared();
    clip->pose(object(), player_.clipTime(), missing_);
    // Passing plays_ by reference lets fireClipEvents notice a Play or Stop made by a handler.
    fireClipEvents(*this, events, clip->name, plays_);
}

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips);
    t.field("playOnAwake", &Animation::playOnAwake);
    t.field("unscaledTime", &Animation::unscaledTime);
    t.field("speed", &Animation::speed);
    t.method("Play", &Animation::Play);
    t.method("Stop", &Animation::Stop);
}

}  // namespace eng
