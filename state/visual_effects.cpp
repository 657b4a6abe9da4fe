/*
 * Runs small visual effects from the engine's callbacks: start() sets off a frame loop or a
 * repeated pulse, and modifyMesh() recolours or moves the vertices it is handed. The frame loop
 * and the pulse are routines that look their target up again after each wait, since it can change
 * or vanish meanwhile. The curve component keeps its points in local space, evaluates them with
 * the free Bezier functions and then converts the result to world space.
 */
#include "state/visual_effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fk {

// ---- frame animations ----

void AnimDetail::describe(eng::FieldList<AnimDetail>& f) {
    f.field("imgs", &AnimDetail::imgs);
    f.field("delay", &AnimDetail::delay);
    f.field("midDelay", &AnimDetail::midDelay);
    f.field("reverseImgs", &AnimDetail::reverseImgs);
    f.field("Path", &AnimDetail::Path);
}

// Sequence 0 runs first, even when selectedanim held another index before.
void SpriteAnim::start() { SelectedAnim(0); }

// The old loop is stopped before a new one starts, otherwise two loops would write to the same
// picture. An index with no frames leaves the last picture standing.
void SpriteAnim::SelectedAnim(int index) {
    selectedanim = index;
    if (loop_) stopRoutine(loop_);
    loop_ = {};
    if (!current()) return;  // nothing to show: no loop at all
    loop_ = startRoutine(frameLoop());
}

// The pointer goes into `animations` and holds only until that list changes, so callers ask again
// after each wait instead of keeping it.
const AnimDetail* SpriteAnim::current() const {
    if (selectedanim < 0 || static_cast<size_t>(selectedanim) >= animations.size()) return nullptr;
    const AnimDetail& sequence = animations[static_cast<size_t>(selectedanim)];
    return sequence.imgs.empty() ? nullptr : &sequence;
}

// The first behaviour that holds a sprite gets the picture; without one nothing happens.
void SpriteAnim::show(const eng::Sprite& picture) {
    for (const auto& b : object().behaviours())
        if (auto* holder = dynamic_cast<eng::SpriteHolder*>(b.get())) {
            holder->setSprite(picture);
            return;
        }
}

// With three frames and reverseImgs the order is 0 1 2, delay, 2 1 0, then 0 1 2 again: both end
// frames come up twice in a row, and no extra pause follows the backward pass. The loop ends for
// good once the sequence has no frames; SelectedAnim() starts it again.
eng::Routine SpriteAnim::frameLoop() {
    // The sequence is read again at every step, so a designer's change shows at once.
    for (;;) {
        for (size_t i = 0;; ++i) {
            const AnimDetail* sequence = current();
            if (!sequence) co_return;
            if (i >= sequence->imgs.size()) break;
            show(sequence->imgs[i]);
            co_await eng::seconds(sequence->midDelay);
        }
        if (const AnimDetail* sequence = current()) co_await eng::seconds(sequence->delay);
        const AnimDetail* sequence = current();
        if (!sequence) co_return;
        if (!sequence->reverseImgs) continue;
        for (size_t i = sequence->imgs.size(); i-- > 0;) {
            sequence = current();
            if (!sequence) co_return;
            // The list may have become shorter during the wait; skip down to an index that still
            // exists.
            if (i >= sequence->imgs.size()) continue;
            show(sequence->imgs[i]);
            co_await eng::seconds(sequence->midDelay);
        }
    }
}

void SpriteAnim::describe(eng::TypeBuilder<SpriteAnim>& t) {
    t.field("animations", &SpriteAnim::animations);
    t.field("selectedanim", &SpriteAnim::selectedanim);
}

// ---- pulse ----

void popAnim::start() { invokeRepeating("playAnim", startdelay, delay); }

void popAnim::playAnim() {
    // The repeated call goes on while a pop-up hides its button; the pulse waits for it.
    if (object().activeInHierarchy()) startRoutine(pulse());
}

// Two pulses of two legs each, 4 x 0.3 = 1.2 s in all, so a `delay` of 3 leaves about 1.8 s of
// rest. Height and depth are driven to 1 as well, which suits only a target whose resting scale is
// 1.
eng::Routine popAnim::pulse() {
    for (int i = 0; i < 2; ++i) {
        for (const float width : {PulseWidth, 1.0f}) {
            // The target is fetched for each leg, as it may be destroyed during a wait.
            if (eng::Object* target = play.get())
                eng::tween(target).scaleTo(eng::Vec3{width, 1, 1}, PulseTime).ease(eng::Ease::Linear).unscaled();
            co_await eng::seconds(PulseTime);
        }
    }
}

void popAnim::describe(eng::TypeBuilder<popAnim>& t) {
    t.field("delay", &popAnim::delay);
    t.field("startdelay", &popAnim::startdelay);
    t.field("play", &popAnim::play);
    // start() calls the pulse by this name, so the two strings must stay equal.
    t.method("playAnim", &popAnim::playAnim);
}

// ---- gradient ----

void Gradient::modifyMesh(std::vector<eng::Vertex>& vertices) {
    if (vertices.empty()) return;
    float lowest = vertices.front().pos.y;
    float highest = lowest;
    for (const eng::Vertex& v : vertices) {
        if (v.pos.y > highest) highest = v.pos.y;
        else if (v.pos.y < lowest) lowest = v.pos.y;
    }
    // A flat graphic has no top and bottom to blend between.
    if (!(highest > lowest)) return;
    // The share of the height picks the colour: between y 10 and 30, a vertex at 20 gets the even
    // mix. The vertex's former colour, alpha included, is replaced.
    for (eng::Vertex& v : vertices) v.color = eng::lerp(bottomColor, topColor, (v.pos.y - lowest) / (highest - lowest));
}

void Gradient::describe(eng::TypeBuilder<Gradient>& t) {
    t.field("topColor", &Gradient::topColor);
    t.field("bottomColor", &Gradient::bottomColor);
    t.field("midColor", &Gradient::midColor);
}

// ---- curved text ----

namespace {
// Lower bound for radius and scale, which keeps the circumference above zero.
constexpr float Smallest = 0.001f;
}  // namespace

// The cached value is keyed by both inputs. The -1 defaults differ from valid inputs, so the first
// call computes it.
float CurvedText::circumference() {
    if (radius != _radius || scaleFactor != _scaleFactor) {
        _circumference = 2 * std::numbers::pi_v<float> * radius * scaleFactor;
        _radius = radius;
        _scaleFactor = scaleFactor;
    }
    return _circumference;
}

void CurvedText::update() {
    if (radius <= 0) radius = Smallest;
    if (scaleFactor <= 0) scaleFactor = Smallest;
    if (auto* frame = get<eng::RectTransform>()) {
        const eng::Vec2 size = frame->size();
        // The width is the arc the text may cover: radius 0.5 and scale 100 give about 314, and a
        // wrapAngle of 180 halves that to 157. The height is kept.
        frame->setSize({circumference() * wrapAngle / 360, size.y});
    }
}

void CurvedText::modifyMesh(std::vector<eng::Vertex>& vertices) {
    const float around = circumference();
    // The mesh may be built before update() has raised a zero radius; this avoids dividing by zero
    // below.
    if (around <= 0) return;
    auto* frame = get<eng::RectTransform>();
    if (!frame) return;
    const eng::Rect r = frame->canvasRect();
    // The pivot in canvas coordinates: text at this x stays upright, and the circle's centre lies
    // `bend` below it.
    const eng::Vec2 origin{r.x + frame->pivot.x * r.w, r.y + frame->pivot.y * r.h};
    const float bend = radius * scaleFactor;
    for (eng::Vertex& v : vertices) {
        const float x = v.pos.x - origin.x;
        const float y = v.pos.y - origin.y;
        // Up, turned clockwise as x grows: a full circumference is a full turn.
        const float turn = 2 * std::numbers::pi_v<float> * x / around;
        const eng::Vec2 up{std::sin(turn), std::cos(turn)};
        // With bend 50, a vertex at x 0 keeps its place. One a quarter of the circumference to the
        // right (about 78.5) turns 90 degrees and lands 50 + y to the right of the pivot and 50
        // below it.
        v.pos = {origin.x + up.x * (bend + y), origin.y + up.y * (bend + y) - bend};
    }
}

void CurvedText::describe(eng::TypeBuilder<CurvedText>& t) {
    t.field("radius", &CurvedText::radius);
    t.field("wrapAngle", &CurvedText::wrapAngle);
    t.field("scaleFactor", &CurvedText::scaleFactor);
}

// ---- Bezier ----

namespace Bezier {

// Quadratic form; the three weights add up to 1, for example 0.25, 0.5 and 0.25 at t 0.5. A t
// outside 0 to 1 gives an end point.
eng::Vec3 GetPoint(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1 - t;
    return p0 * (s * s) + p1 * (2 * s * t) + p2 * (t * t);
}

// Slope per unit of t, not normalised: at t 0 it is twice the step from p0 to p1.
eng::Vec3 GetFirstDerivative(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1 - t;
    return (p1 - p0) * (2 * s) + (p2 - p1) * (2 * t);
}

// Cubic form, with weights 0.125, 0.375, 0.375 and 0.125 at t 0.5.
eng::Vec3 GetPoint(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1 - t;
    return p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t);
}

// At t 0 the slope is three times the step from p0 to p1, at t 1 three times the step from p2 to
// p3.
eng::Vec3 GetFirstDerivative(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1 - t;
    return (p1 - p0) * (3 * s * s) + (p2 - p1) * (6 * s * t) + (p3 - p2) * (3 * t * t);
}

}  // namespace Bezier

namespace {
// Only x and y go through the object's transform; z is just shifted by the object's own z.
eng::Vec3 toWorld(const eng::Object& o, eng::Vec3 local) {
    const eng::Vec2 p = o.transformPoint(local.xy());
    return {p.x, p.y, o.position().z + local.z};
}
}  // namespace

// Only the first four points count; with fewer, the object's own position stands in for the curve.
eng::Vec3 BezierCurve::GetPoint(float t) const {
    if (points.size() < 4) return object().position();
    return toWorld(object(), Bezier::GetPoint(points[0], points[1], points[2], points[3], t));
}

// A slope is a direction, so the object's position, which toWorld() adds, is taken off again; turn
// and scale remain.
eng::Vec3 BezierCurve::GetVelocity(float t) const {
    if (points.size() < 4) return {};
    return toWorld(object(), Bezier::GetFirstDerivative(points[0], points[1], points[2], points[3], t)) - object().position();
}

// A zero slope, as with four equal points, is returned as it is, which avoids a division by zero.
eng::Vec3 BezierCurve::GetDirection(float t) const {
    const eng::Vec3 v = GetVelocity(t);
    const float length = v.length();
    return length > 0 ? v * (1 / length) : v;
}

// Evenly spaced points on a straight line, so the local slope is (3, 0, 0) at every t.
void BezierCurve::Reset() { points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}; }

void BezierCurve::describe(eng::TypeBuilder<BezierCurve>& t) {
    t.field("points", &BezierCurve::points);
    t.method("Reset", &BezierCurve::Reset);
}

}  // namespace fk
