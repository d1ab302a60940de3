/*
 * Takes the four world corners of the object's rectangle and returns the smallest upright
 * rectangle around them, so a turned mask gives its bounds; without a RectTransform the result is
 * an empty Rect.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace engine {

Rect RectMask2D::ScreenRect() const {
    const RectTransform* rt = gameObject().rectTransform();
    if (!rt) return {};
    Vector3 c[4];
    rt->GetWorldCorners(c);
    float xmin = c[0].x, xmax = c[0].x, ymin = c[0].y, ymax = c[0].y;
    for (const Vector3& p : c) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

} // namespace engine
