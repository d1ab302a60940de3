// Clips everything drawn below it to its rectangle, and presses too: a point outside the rectangle
// reaches nothing below it. Masks nest (the clip is the overlap of every mask above). The rectangle is
// taken as the screen-aligned bounds of its corners.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectMask2D : public Component {
public:
    // The rectangle in screen pixels.
    Rect ScreenRect() const;
};

} // namespace engine
