/*
 * Blends the width and height ratios in log space: twice the width at equal height, with match
 * 0.5, gives 2 ^ 0.5, about 1.41.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactorFor(float w, float h) const {
    // A size of zero or less has no usable logarithm, so the canvas stays unscaled.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float logWidth = std::log2(w / referenceResolution.x);
    const float logHeight = std::log2(h / referenceResolution.y);
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

} // namespace engine
