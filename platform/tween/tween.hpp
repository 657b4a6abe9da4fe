// Tweens: small builders bound to an object that move, scale, turn, fade or
// tint it over time, run by the tween system at the engine's systems step.
//
//   eng::tween(panel).scaleFrom(0.8f, 0.25f).ease(eng::Ease::OutBack).unscaled();
//   eng::tween(coin).movePath({a, b, c}, 0.6f).onComplete(*counter, "AddCoin");
//
// One property per tween; options (delay, ease, clock, loops, completion) may be
// set before or after it. A tween first advances in the frame after the one that
// made it. A new tween of the same property of the same object replaces the
// running one (moves conflict per axis, so moveX and moveY can run together; a
// fade and a colour tween share the alpha). Targets are held by Ref: tweens of
// destroyed objects are dropped without their completion call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/tween/ease.hpp"

namespace eng {

struct TweenState;

class Tween {
public:
    explicit Tween(Object* target);

    // Movement, world space unless named local.
    Tween& moveTo(Vec3 world, float seconds);
    Tween& moveLocalTo(Vec3 local, float seconds);
    Tween& moveX(float x, float seconds);
    Tween& moveY(float y, float seconds);
    Tween& moveZ(float z, float seconds);
    Tween& moveLocalX(float x, float seconds);
    Tween& moveLocalY(float y, float seconds);
    Tween& moveLocalZ(float z, float seconds);
    // From the current position through world points, evenly by distance.
    Tween& movePath(std::vector<Vec3> points, float seconds);
    Tween& movePathAtSpeed(std::vector<Vec3> points, float unitsPerSecond);
    // Local scale, world rotation (degrees; 360 turns a full circle).
    Tween& scaleTo(Vec3 scale, float seconds);
    Tween& scaleTo(float scale, float seconds);
    Tween& rotateTo(float degrees, float seconds);
    // Colour of every Tintable on the object (and under it with children).
    Tween& fadeTo(float alpha, float seconds, bool children = false);
    Tween& colorTo(Color color, float seconds, bool children = false);
    // "From" forms: jump to the value now, then go back to the current one.
    Tween& moveFrom(Vec3 world, float seconds);
    Tween& scaleFrom(Vec3 scale, float seconds);
    Tween& scaleFrom(float scale, float seconds);
    Tween& fadeFrom(float alpha, float seconds, bool children = false);

    // Options.
    Tween& delay(float seconds);
    Tween& ease(Ease ease);
    Tween& unscaled(bool on = true);  // real time: runs under time scale 0
    // Cycles in all (-1: forever); ping-pong plays every other cycle backwards.
    Tween& loop(int cycles = -1, bool pingPong = false);
    Tween& onComplete(std::function<void()> fn);
    Tween& onComplete(Behaviour& target, std::string method);  // a registered method by name

    bool valid() const;  // has a live target and a property

private:
    bool begin(int kind, unsigned axes, float seconds);
    std::shared_ptr<TweenState> state_;
};

Tween tween(Object* target);
Tween tween(Object& target);

// Stops the tweens of an object; with complete, they jump to their end and
// make their completion calls. Returns how many were stopped.
int killTweens(Object* target, bool complete = false);
bool isTweening(const Object* target);
// Tweens running now, over all objects (tests).
size_t tweenCount();

// Runs the tweens; it attaches itself to the running engine when a tween starts.
class TweenSystem final : public System {
public:
    void update(Engine& engine) override;
    void clear() override;

    void add(std::shared_ptr<TweenState> state);
    int kill(const Object* target, bool complete);
    bool running(const Object* target) const;
    size_t count() const;

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    bool updating_ = false;
};

TweenSystem& tweenSystem();

}  // namespace eng
