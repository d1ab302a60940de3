// Scales a screen-space canvas so that a layout made for the reference resolution fits any screen: the
// scale factor is 2 ^ lerp(log2(screen width / reference width), log2(screen height / reference height),
// match), so match 0 follows the width, 1 the height, and 0.5 the geometric mean of both.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0.5f;

    // The scale factor for a screen of this size.
    float ScaleFactorFor(float screenWidth, float screenHeight) const;
};

} // namespace engine
