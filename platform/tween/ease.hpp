// Easing curves for tweens: the usual Penner set, each a pure function of
// normalised time with f(0) = 0 and f(1) = 1 (back and elastic overshoot in
// between, which is the point of them).
#pragma once

namespace eng {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

namespace easing {
float linear(float t);
float inQuad(float t);
float outQuad(float t);
float inOutQuad(float t);
float inCubic(float t);
float outCubic(float t);
float inOutCubic(float t);
float inQuart(float t);
float outQuart(float t);
float inOutQuart(float t);
float inQuint(float t);
float outQuint(float t);
float inOutQuint(float t);
float inSine(float t);
float outSine(float t);
float inOutSine(float t);
float inExpo(float t);
float outExpo(float t);
float inOutExpo(float t);
float inCirc(float t);
float outCirc(float t);
float inOutCirc(float t);
float inBack(float t);
float outBack(float t);
float inOutBack(float t);
float inElastic(float t);
float outElastic(float t);
float inOutElastic(float t);
float inBounce(float t);
float outBounce(float t);
float inOutBounce(float t);
}  // namespace easing

// The curve of an Ease at t, with t clamped to [0, 1] so the ends land exactly.
float applyEase(Ease ease, float t);

}  // namespace eng
