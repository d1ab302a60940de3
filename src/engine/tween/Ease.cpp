/*
 * Computes the progress of an easing preset at a normalized time, without any state. EaseEvaluate
 * clamps the time first, then hands the power family to PowerEase and works out the other curves
 * in its switch. The bounce and elastic cases share helpers, so their In, Out and InOut forms stay
 * consistent with each other. EaseName is separate and only maps presets to text.
 */
#include "engine/tween/Ease.h"

#include "engine/tween/internal/PowerEase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of equal steepness, meeting at height 1. Since n is d squared, the first reaches
// 1 at t = 1 / d (about 0.364); the next ones dip to 0.75, 0.9375 and 0.984375 at their middles,
// and the last returns to 1 at t = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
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

// Shift of the sine so that the curve starts at rest: s = period / 2pi * asin(1 / amplitude).
void ElasticShape(const EaseParams& params, float defaultPeriod, float& amplitude, float& period, float& shift) {
    period = params.period > 0.0f ? params.period : defaultPeriod;
    amplitude = params.amplitude;
    if (amplitude < 1.0f) {
        // asin is defined only up to 1, so an amplitude below 1 would give NaN. It is raised to 1,
        // where asin(1) is a quarter turn and the shift therefore period / 4.
        amplitude = 1.0f;
        shift = period / 4.0f;
    } else {
        shift = period / kTwoPi * std::asin(1.0f / amplitude);
    }
}

}  // namespace

// The clamp also protects the formulas below: the circular eases would take the square root of a
// negative number for times outside [0, 1].
float EaseEvaluate(Ease ease, float t, const EaseParams& params) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (tween_internal::IsPowerEase(ease)) return tween_internal::PowerEase(ease, t);
    switch (ease) {
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InExpo:
            // 2^-10 is about 0.001 rather than 0, so the start is pinned exactly; OutExpo and
            // InOutExpo pin their ends for the same reason.
            return t == 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t == 0.0f || t == 1.0f) return t;
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
            return (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
        // A sine under an envelope that grows from 2^-10 to 1. The shift makes the sine equal -1 /
        // a at u = 0, so the curve arrives at exactly 1 there.
        case Ease::InElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            float a, p, s;
            ElasticShape(params, 0.3f, a, p, s);
            float u = t - 1.0f;
            return -(a * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / p));
        }
        // The envelope decays instead; at t = 0 the shifted sine contributes -1, which the added 1
        // cancels.
        case Ease::OutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            float a, p, s;
            ElasticShape(params, 0.3f, a, p, s);
            return a * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            float a, p, s;
            ElasticShape(params, 0.45f, a, p, s);
            // u runs from -1 to 1, and the growing and decaying halves meet at 0.5 when u is 0.
            float u = 2.0f * t - 1.0f;
            if (u < 0.0f) return -0.5f * a * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / p);
            return 0.5f * a * std::exp2(-10.0f * u) * std::sin((u - s) * kTwoPi / p) + 1.0f;
        }
        // With the default overshoot of 1.70158 the curve dips to about -0.1 near t = 0.42 before
        // rising to 1.
        case Ease::InBack: {
            float c = params.overshoot;
            return (c + 1.0f) * t * t * t - c * t * t;
        }
        // InBack turned round, 1 - InBack(1 - t), so it peaks at about 1.1 near t = 0.58.
        case Ease::OutBack: {
            float c = params.overshoot;
            float u = t - 1.0f;
            return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot too; the factor
            // brings it back to about 0.1 for the default.
            float c = params.overshoot * 1.525f;
            if (t < 0.5f) return (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f;
            float u = 2.0f * t - 2.0f;
            return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half is a bounce at double speed and half height: t = 0.25 gives (1 -
            // OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        default: // the power eases, above
            break;
    }
    // A value that neither PowerEase nor the switch handles runs linearly.
    return t;
}

// Returns string literals, so the pointer stays valid and must not be freed. A new preset needs
// its case here, or it is named "?".
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Unset: return "Unset";
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InQuint: return "InQuint";
        case Ease::OutQuint: return "OutQuint";
        case Ease::InOutQuint: return "InOutQuint";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "?";
}

}  // namespace engine
