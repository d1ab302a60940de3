// Linear and the polynomial eases (Quad to Quint), inline so that the tween store evaluates the usual
// presets without a call. Internal to engine/tween; EaseEvaluate answers for every preset.
#pragma once

#include "engine/tween/Ease.h"

namespace engine::tween_internal {

inline float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}

inline float InPow(float t, int n) {
    return Pow(t, n);
}
inline float OutPow(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
// Both halves are computed and one is picked: tweens at scattered phases would mispredict a branch.
inline float InOutPow(float t, int n) {
    float in = Pow(2.0f, n - 1) * Pow(t, n);
    float out = 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
    return t < 0.5f ? in : out;
}

inline bool IsPowerEase(Ease ease) {
    return ease == Ease::Unset || ease == Ease::Linear || (ease >= Ease::InQuad && ease <= Ease::InOutQuint);
}

// Progress at t in [0, 1] for an ease that IsPowerEase; Unset counts as OutQuad. Always in line: it is most
// of a playing tween's ease, and a call costs as much as the usual OutQuad itself.
[[gnu::always_inline]] inline float PowerEase(Ease ease, float t) {
    switch (ease) {
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::Unset:
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        default:
            return t; // Linear
    }
}

} // namespace engine::tween_internal
