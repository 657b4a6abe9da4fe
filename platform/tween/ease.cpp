/*
 * Computes the easing curves as stateless functions and picks one by enum value. Each family has
 * an "in" form that starts slowly, an "out" form that is its mirror image, and an "in-out" form
 * that plays a half-height copy of each, the two meeting at 0.5 halfway through. applyEase handles
 * the ends itself and sends times strictly between 0 and 1 through a table whose order follows the
 * Ease enum.
 */
#include "platform/tween/ease.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace eng::easing {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;          // the classic 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float linear(float t) { return t; }

float inQuad(float t) { return t * t; }
float outQuad(float t) { return 1 - (1 - t) * (1 - t); }
// The leading factor makes the halves meet: at t = 0.5 the first gives 2 * 0.25 = 0.5 and the
// second 1 - 1 / 2 = 0.5. The higher powers double it per degree: 4, 8, 16.
float inOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2; }

float inCubic(float t) { return t * t * t; }
float outCubic(float t) { return 1 - std::pow(1 - t, 3.f); }
float inOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2; }

float inQuart(float t) { return t * t * t * t; }
float outQuart(float t) { return 1 - std::pow(1 - t, 4.f); }
float inOutQuart(float t) { return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2; }

float inQuint(float t) { return t * t * t * t * t; }
float outQuint(float t) { return 1 - std::pow(1 - t, 5.f); }
float inOutQuint(float t) { return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2; }

float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
float outSine(float t) { return std::sin(t * kPi / 2); }
float inOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }

// 2^-10 is about 0.001, not 0, so the start needs its own case.
float inExpo(float t) { return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10); }
float outExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t); }
float inOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
}

// The max keeps the root's argument from going negative, which would give NaN when t is outside
// the range.
float inCirc(float t) { return 1 - std::sqrt(std::max(0.f, 1 - t * t)); }
float outCirc(float t) { return std::sqrt(std::max(0.f, 1 - (t - 1) * (t - 1))); }
float inOutCirc(float t) {
    return t < 0.5f ? (1 - std::sqrt(std::max(0.f, 1 - 4 * t * t))) / 2
                    : (std::sqrt(std::max(0.f, 1 - std::pow(-2 * t + 2, 2.f))) + 1) / 2;
}

// Negative until t passes kBack / (kBack + 1), about 0.63.
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float outBack(float t) {
    float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float inOutBack(float t) {
    return t < 0.5f ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                    : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
}

float inElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The sine has a period of 0.3 in t, and the 10.75 offset puts it at -1 when t = 1, so the
    // curve arrives at 1.
    return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float outElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}
float inOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float c = 2 * kPi / 4.5f;
    return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                    : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
}

float outBounce(float t) {
    // n is d squared, so the first arc reaches exactly 1 at t = 1 / d. The later arcs are the same
    // parabola moved sideways and up: at t = 0.5 the second gives 0.0156 + 0.75, about 0.766.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float inBounce(float t) { return 1 - outBounce(1 - t); }
float inOutBounce(float t) { return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2; }

}  // namespace eng::easing

namespace eng {

float applyEase(Ease ease, float t) {
    using namespace easing;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    using Fn = float (*)(float);
    // Indexed by the Ease value: a curve added to the enum must go in at the same place here.
    static constexpr Fn table[] = {
        linear,
        inQuad, outQuad, inOutQuad,
        inCubic, outCubic, inOutCubic,
        inQuart, outQuart, inOutQuart,
        inQuint, outQuint, inOutQuint,
        inSine, outSine, inOutSine,
        inExpo, outExpo, inOutExpo,
        inCirc, outCirc, inOutCirc,
        inBack, outBack, inOutBack,
        inElastic, outElastic, inOutElastic,
        inBounce, outBounce, inOutBounce,
    };
    // A value outside the enum, even a negative one, becomes an index past the table and falls
    // back to linear.
    auto i = static_cast<size_t>(ease);
    return i < std::size(table) ? table[i](t) : t;
}

}  // namespace eng
