// Tweens of a rectangle transform's anchored position. A UI object's local position is recomputed by
// every layout, so a UI object moves through its anchored position; these tweens do that. Like the
// transform tweens they target the transform (Tweens::Kill(&rect) reaches them) and end silently when
// the object is destroyed.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;

class RectTweens {
public:
    static Tween DOAnchorPos(RectTransform& rect, Vector2 endValue, float duration);
    static Tween DOAnchorPosX(RectTransform& rect, float endValue, float duration);
    static Tween DOAnchorPosY(RectTransform& rect, float endValue, float duration);
    // The anchored position in x and y and the local z.
    static Tween DOAnchorPos3D(RectTransform& rect, Vector3 endValue, float duration);
};

} // namespace engine
