// std::round (halves away from zero) without the library call, for loops that round once a glyph: the
// same result for every float.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine::ui_internal {

inline float Round(float x) {
    // Below 2^23 the truncation through an integer and the difference from it are exact; from there on
    // every float is a whole number already (and a NaN stays one).
    if (!(std::fabs(x) < 8388608.0f)) return x;
    float t = static_cast<float>(static_cast<int32_t>(x));
    const float d = x - t;
    if (d >= 0.5f)
        t += 1.0f;
    else if (d <= -0.5f)
        t -= 1.0f;
    return std::copysign(t, x); // -0.25 rounds to -0
}

} // namespace engine::ui_internal
