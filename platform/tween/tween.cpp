/*
 * Builds tweens and advances them once per update. A builder method that picks a property passes
 * through begin, which hands the shared state to the tween system; the system replaces conflicting
 * tweens and keeps the state in its list. Each update adds time, reads the start values once the
 * delay is over, and applies the eased value until the last cycle ends and the completion calls
 * run. Tweens are ended by setting their finished flag, and the list is compacted only when no
 * update is looping over it, because completion calls may start or kill tweens in the middle of
 * one.
 */
#include "platform/tween/tween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"

namespace eng {

namespace {

enum Kind { None, Move, MoveLocal, Path, Scale, Rotate, Fade, Tint };
// Conflicts are judged per channel: world moves, local moves and paths share one, so a moveLocalX
// replaces a running moveX.
enum Channel { MoveChannel, ScaleChannel, RotateChannel, ColorChannel };
constexpr unsigned kX = 1, kY = 2, kZ = 4, kXYZ = 7;
// Colour tweens include the alpha bit, which is how a fade and a colour tween come to conflict.
// These values overlap the axis bits, but masks are only compared within one channel.
constexpr unsigned kAlpha = 8, kRGBA = 15;

Channel channelOf(int kind) {
    switch (kind) {
        case Scale: return ScaleChannel;
        case Rotate: return RotateChannel;
        case Fade:
        case Tint: return ColorChannel;
        default: return MoveChannel;
    }
}

}  // namespace

// Shared between the builder and the system, so options set after the property still reach the
// running tween.
struct TweenState {
    Ref<Object> target;
    int kind = None;
    unsigned axes = 0;  // moves: x, y, z bits; colours: rgb and alpha bits
    float duration = 0;
    float speed = 0;  // paths at a speed get their duration when they start
    // The start values were taken when the builder was called, so startTween must not read them
    // again.
    bool fromForm = false;
    Vec3 from, to;
    std::vector<Vec3> path;     // the start point first once started
    std::vector<float> lengths;  // distance along the path to each point
    float alpha = 1;
    Color color;
    bool children = false;
    // The tintable pointer is raw and only usable while owner still refers to a live behaviour;
    // apply checks that before each use.
    struct TintTrack {
        Ref<Behaviour> owner;
        Tintable* tintable = nullptr;
        Color from, to;
    };
    std::vector<TintTrack> tints;

    float delay = 0;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    int cycles = 1;
    bool pingPong = false;
    std::function<void()> done;
    Ref<Behaviour> doneTarget;
    std::string doneMethod;

    // Counts the delay too; the time spent moving is elapsed minus delay.
    float elapsed = 0;
    bool started = false;
    // Set before the state leaves the list; the loops over the list skip such entries until they
    // are erased.
    bool finished = false;
    uint64_t madeInFrame = 0;
};

namespace {

// Records the present tint as both start and end, and the caller then overwrites only what should
// change. With children it goes through the whole subtree, inactive objects included.
void collectTints(Object& o, bool children, std::vector<TweenState::TintTrack>& out) {
    for (const auto& b : o.behaviours())
        if (auto* t = dynamic_cast<Tintable*>(b.get())) out.push_back({Ref<Behaviour>(b.get()), t, t->tint(), t->tint()});
    if (children)
        for (size_t i = 0; i < o.childCount(); ++i) collectTints(*o.child(i), true, out);
}

// Axes outside the mask keep their present value: with only kX set, current (1, 2, 3) and value
// (9, 0, 0) give (9, 2, 3).
Vec3 maskAxes(Vec3 current, Vec3 value, unsigned axes) {
    if (axes & kX) current.x = value.x;
    if (axes & kY) current.y = value.y;
    if (axes & kZ) current.z = value.z;
    return current;
}

// Finds the point at the share e of the path's length, so uneven spacing of the points doesn't
// change the speed. With points at distances 0, 3 and 10, e = 0.5 gives distance 5, which is 2/7
// of the way along the second segment. startTween must have filled lengths first.
Vec3 samplePath(const TweenState& s, float e) {
    const auto& p = s.path;
    if (p.size() < 2) return p.empty() ? Vec3{} : p.front();
    float d = e * s.lengths.back();
    // The search stops at the last segment, so an overshoot past the end carries on along that
    // segment's line.
    size_t seg = 0;
    while (seg + 2 < p.size() && d > s.lengths[seg + 1]) ++seg;
    float len = s.lengths[seg + 1] - s.lengths[seg];
    float u = len > 0 ? (d - s.lengths[seg]) / len : 1;  // beyond 0..1 when an ease overshoots
    return lerp(p[seg], p[seg + 1], u);
}

// Reads the start values (the "to" forms start from wherever the object is now).
void startTween(TweenState& s) {
    s.started = true;
    Object* o = s.target.get();
    if (!o) return;
    switch (s.kind) {
        case Move:
            if (!s.fromForm) s.from = o->position();
            break;
        case MoveLocal: s.from = o->localPosition(); break;
        case Path: {
            // The present position becomes the first point, so a path given no points holds just
            // this one and the object stays where it is.
            s.path.insert(s.path.begin(), o->position());
            s.lengths.assign(1, 0.f);
            for (size_t i = 1; i < s.path.size(); ++i) s.lengths.push_back(s.lengths.back() + (s.path[i] - s.path[i - 1]).length());
            // A path 12 units long at speed 4 takes 3 seconds. Without a positive speed the
            // duration stays 0 and advance finishes the move at once.
            if (s.speed > 0) s.duration = s.lengths.back() / s.speed;
            break;
        }
        case Scale:
            if (!s.fromForm) s.from = o->localScale();
            break;
        case Rotate: s.from.x = o->rotation(); break;
        case Fade:
            // fadeFrom has already collected its tracks; collecting here as well would add each
            // one twice.
            if (!s.fromForm) {
                collectTints(*o, s.children, s.tints);
                for (auto& t : s.tints) t.to.a = s.alpha;
            }
            break;
        case Tint:
            collectTints(*o, s.children, s.tints);
            for (auto& t : s.tints) t.to = s.color;
            break;
        default: break;
    }
}

void apply(TweenState& s, float e) {
    Object* o = s.target.get();
    if (!o) return;
    switch (s.kind) {
        // The position is read again on each step, so a tween on another axis, or other code
        // moving it, isn't overwritten.
        case Move: o->setPosition(maskAxes(o->position(), lerp(s.from, s.to, e), s.axes)); break;
        case MoveLocal: o->setLocalPosition(maskAxes(o->localPosition(), lerp(s.from, s.to, e), s.axes)); break;
        case Path: o->setPosition(samplePath(s, e)); break;
        case Scale: o->setLocalScale(lerp(s.from, s.to, e)); break;
        case Rotate: o->setRotation(lerp(s.from.x, s.to.x, e)); break;
        case Fade:
            for (auto& t : s.tints) {
                if (!t.owner) continue;
                Color c = t.tintable->tint();  // keep whatever colour it has now; only alpha moves
                c.a = lerp(t.from.a, t.to.a, e);
                t.tintable->setTint(c);
            }
            break;
        case Tint:
            for (auto& t : s.tints)
                if (t.owner) t.tintable->setTint(lerp(t.from, t.to, e));
            break;
        default: break;
    }
}

// Jumps to the end and makes the completion calls.
void finish(TweenState& s) {
    // Set before the completion calls, so one that kills this object's tweens, or starts a new
    // one, can't finish this one a second time.
    s.finished = true;
    // An even number of ping-pong cycles ends where it began: with 2 the object goes out and comes
    // back. An endless loop has no last cycle, so completing it early lands on the end value.
    bool endsBackwards = s.pingPong && s.cycles > 0 && s.cycles % 2 == 0;
    apply(s, endsBackwards ? 0.f : 1.f);
    if (s.done) s.done();
    if (!s.doneMethod.empty())
        if (Behaviour* b = s.doneTarget.get()) b->call(s.doneMethod);
}

// `active` is the time since the delay ended. A zero duration finishes at once, even when looping
// forever, which also keeps the division below valid.
void advance(TweenState& s, float active) {
    if (s.duration <= 0 || (s.cycles > 0 && active >= s.duration * static_cast<float>(s.cycles))) {
        finish(s);
        return;
    }
    // The whole part counts the completed cycles and the rest is the place within the current one.
    // With duration 0.5 and active 0.875, c is 1.75: cycle 1, fraction 0.75. With ping-pong that
    // cycle runs backwards and is eased at 0.25.
    double c = static_cast<double>(active) / s.duration;
    double cycle = std::floor(c);
    float frac = static_cast<float>(c - cycle);
    bool backwards = s.pingPong && std::fmod(cycle, 2.0) == 1.0;
    // The time is mirrored before easing, so the way back retraces the same curve.
    apply(s, applyEase(s.ease, backwards ? 1 - frac : frac));
}

}  // namespace

// ---- the builder ----

Tween::Tween(Object* target) : state_(std::make_shared<TweenState>()) { state_->target = target; }

Tween tween(Object* target) { return Tween(target); }
Tween tween(Object& target) { return Tween(&target); }

bool Tween::valid() const { return state_->target && state_->kind != None; }

// The gate in front of each property. On false nothing has been stored, and the caller must leave
// the state alone too, since a second property would overwrite the values of the first.
bool Tween::begin(int kind, unsigned axes, float seconds) {
    TweenState& s = *state_;
    if (!s.target || !hasEngine()) {
        logWarning("tween on a missing object ignored");
        return false;
    }
    if (s.kind != None) {
        logWarning("tween on ", s.target->path(), " already has a property; start another with eng::tween()");
        return false;
    }
    s.kind = kind;
    s.axes = axes;
    s.duration = std::max(0.f, seconds);
    s.madeInFrame = engine().time.frameCount;
    // The state joins the list before its end values are set. That works because it isn't advanced
    // in the frame it was made in, and the caller fills them in right after.
    tweenSystem().add(state_);
    return true;
}

Tween& Tween::moveTo(Vec3 world, float seconds) {
    if (begin(Move, kXYZ, seconds)) state_->to = world;
    return *this;
}
Tween& Tween::moveLocalTo(Vec3 local, float seconds) {
    if (!begin(MoveLocal, kXYZ, seconds)) return *this;
    state_->to = local;
    return *this;
}
Tween& Tween::moveX(float x, float seconds) {
    if (!begin(Move, kX, seconds)) return *this;
    // The other components of `to` stay unset; the axis mask keeps them from being applied.
    state_->to.x = x;
    return *this;
}
Tween& Tween::moveY(float y, float seconds) {
    if (!begin(Move, kY, seconds)) return *this;
    state_->to.y = y;
    return *this;
}
Tween& Tween::moveZ(float z, float seconds) {
    if (!begin(Move, kZ, seconds)) return *this;
    state_->to.z = z;
    return *this;
}
Tween& Tween::moveLocalX(float x, float seconds) {
    if (!begin(MoveLocal, kX, seconds)) return *this;
    state_->to.x = x;
    return *this;
}
Tween& Tween::moveLocalY(float y, float seconds) {
    if (!begin(MoveLocal, kY, seconds)) return *this;
    state_->to.y = y;
    return *this;
}
Tween& Tween::moveLocalZ(float z, float seconds) {
    if (!begin(MoveLocal, kZ, seconds)) return *this;
    state_->to.z = z;
    return *this;
}

Tween& Tween::movePath(std::vector<Vec3> points, float seconds) {
    if (points.empty()) logWarning("movePath without points");
    if (!begin(Path, kXYZ, seconds)) return *this;
    state_->path = std::move(points);
    return *this;
}

Tween& Tween::movePathAtSpeed(std::vector<Vec3> points, float unitsPerSecond) {
    if (unitsPerSecond <= 0) logWarning("movePathAtSpeed needs a speed above zero; the move jumps to its end");
    // The length isn't known until the start point is, so the duration stays 0 here and startTween
    // works it out.
    if (!begin(Path, kXYZ, 0)) return *this;
    state_->path = std::move(points);
    state_->speed = unitsPerSecond;
    return *this;
}

Tween& Tween::scaleTo(Vec3 scale, float seconds) {
    if (!begin(Scale, kXYZ, seconds)) return *this;
    state_->to = scale;
    return *this;
}
Tween& Tween::scaleTo(float scale, float seconds) { return scaleTo(Vec3{scale, scale, scale}, seconds); }

Tween& Tween::rotateTo(float degrees, float seconds) {
    if (!begin(Rotate, kXYZ, seconds)) return *this;
    // Only x carries the angle. It is interpolated as a plain number, without looking for the
    // shorter way: 350 to 10 turns back through 340 degrees.
    state_->to.x = degrees;
    return *this;
}

Tween& Tween::fadeTo(float alpha, float seconds, bool children) {
    if (!begin(Fade, kAlpha, seconds)) return *this;
    state_->alpha = alpha;
    state_->children = children;
    return *this;
}

Tween& Tween::colorTo(Color color, float seconds, bool children) {
    if (!begin(Tint, kRGBA, seconds)) return *this;
    state_->color = color;
    state_->children = children;
    return *this;
}

Tween& Tween::moveFrom(Vec3 world, float seconds) {
    TweenState& s = *state_;
    if (!begin(Move, kXYZ, seconds)) return *this;
    s.fromForm = true;
    // The present position has to be saved before the jump below. Jumping now instead of at the
    // start means the object already waits at `world` during a delay.
    s.to = s.target->position();
    s.from = world;
    s.target->setPosition(world);
    return *this;
}

Tween& Tween::scaleFrom(Vec3 scale, float seconds) {
    TweenState& s = *state_;
    if (!begin(Scale, kXYZ, seconds)) return *this;
    s.fromForm = true;
    s.to = s.target->localScale();
    s.from = scale;
    s.target->setLocalScale(scale);
    return *this;
}
Tween& Tween::scaleFrom(float scale, float seconds) { return scaleFrom(Vec3{scale, scale, scale}, seconds); }

Tween& Tween::fadeFrom(float alpha, float seconds, bool children) {
    TweenState& s = *state_;
    if (!begin(Fade, kAlpha, seconds)) return *this;
    s.fromForm = true;
    s.children = children;
    // Collected at the call, so the present alpha of each tintable becomes its end value, and
    // behaviours added later take no part.
    collectTints(*s.target, children, s.tints);
    for (auto& t : s.tints) {
        t.from.a = alpha;
        Color c = t.tintable->tint();
        c.a = alpha;
        t.tintable->setTint(c);
    }
    return *this;
}

Tween& Tween::delay(float seconds) {
    state_->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::ease(Ease e) {
    state_->ease = e;
    return *this;
}
Tween& Tween::unscaled(bool on) {
    state_->unscaled = on;
    return *this;
}
Tween& Tween::loop(int cycles, bool pingPong) {
    // advance treats a count of zero or less as endless, so 0 is turned into a single cycle.
    state_->cycles = cycles == 0 ? 1 : cycles;
    state_->pingPong = pingPong;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    state_->done = std::move(fn);
    return *this;
}
Tween& Tween::onComplete(Behaviour& target, std::string method) {
    // Only warns: the name is stored anyway. A function set with the other overload is kept, and
    // finish calls it before this method.
    if (!target.type().method(method))
        logWarning("no method '", method, "' on ", target.typeName(), " (", target.object().path(), "); tween completion will be ignored");
    state_->doneTarget = &target;
    state_->doneMethod = std::move(method);
    return *this;
}

// ---- the system ----

TweenSystem& tweenSystem() {
    // One system serves the whole process and outlives any single engine.
    static TweenSystem system;
    return system;
}

int killTweens(Object* target, bool complete) { return tweenSystem().kill(target, complete); }
bool isTweening(const Object* target) { return tweenSystem().running(target); }
size_t tweenCount() { return tweenSystem().count(); }

void TweenSystem::add(std::shared_ptr<TweenState> state) {
    // Each test makes a new engine; adding is idempotent, so this attaches to whichever runs now.
    engine().addSystem(this);
    const Object* target = state->target.get();
    Channel channel = channelOf(state->kind);
    // Replaced tweens stop where they are, without their completion calls. A new fade (8) meets a
    // running tint (15) in the alpha bit and ends it; moveX (1) and moveY (2) share no bit and
    // both carry on.
    for (auto& t : tweens_)
        if (!t->finished && t->target.get() == target && channelOf(t->kind) == channel && (t->axes & state->axes)) t->finished = true;
    // Erasing during an update would shift entries under its index, so there they are only marked
    // and update removes them afterwards.
    if (!updating_) std::erase_if(tweens_, [](const auto& t) { return t->finished || !t->target; });
    tweens_.push_back(std::move(state));
}

void TweenSystem::update(Engine& engine) {
    updating_ = true;
    // Goes by index and checks the size each time, because a completion call may push to the list
    // and move its storage.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];  // a completion call may add tweens
        if (s->finished) continue;
        if (!s->target) {
            s->finished = true;
            continue;
        }
        // This also holds back tweens made by completion calls earlier in this same loop.
        if (s->madeInFrame == engine.time.frameCount) continue;
        s->elapsed += s->unscaled ? engine.time.unscaledDeltaTime : engine.time.deltaTime;
        // Time beyond the delay isn't lost: with a delay of 0.5 and 0.6 elapsed, the tween starts
        // 0.1 seconds in.
        if (s->elapsed < s->delay) continue;
        // Start values are read after the delay, so the tween sets off from wherever the object
        // has got to by then.
        if (!s->started) startTween(*s);
        advance(*s, s->elapsed - s->delay);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const auto& t) { return t->finished || !t->target; });
}

void TweenSystem::clear() { tweens_.clear(); }

int TweenSystem::kill(const Object* target, bool complete) {
    if (!target) return 0;
    // The matches are copied out first, since finish may run completion calls that change the list
    // being searched.
    std::vector<std::shared_ptr<TweenState>> hit;
    for (auto& t : tweens_)
        if (!t->finished && t->target.get() == target) hit.push_back(t);
    for (auto& t : hit) {
        if (!complete) {
            t->finished = true;
            continue;
        }
        // A tween killed before it began has no path lengths or tint tracks yet, and finish needs
        // them to reach the end values.
        if (!t->started) startTween(*t);
        finish(*t);
    }
    if (!updating_) std::erase_if(tweens_, [](const auto& t) { return t->finished || !t->target; });
    return static_cast<int>(hit.size());
}

bool TweenSystem::running(const Object* target) const {
    if (!target) return false;
    for (const auto& t : tweens_)
        if (!t->finished && t->target.get() == target) return true;
    return false;
}

size_t TweenSystem::count() const {
    // Finished tweens and those of destroyed objects can stay in the list until the next clean-up,
    // so its size would be too high.
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished && t->target; }));
}

}  // namespace eng
