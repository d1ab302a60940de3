/*
 * Builds tweens that read and write a rectangle's anchored position through a getter and setter
 * handed to Tweens::To. The lambdas hold a plain pointer to the rectangle, and each tween takes it
 * as its target, which ties the tween to the object's life.
 */
#include "engine/tween/RectTweens.h"

#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {

Tween Axis(RectTransform& rect, int axis, float end, float duration) {
    RectTransform* r = &rect;
    auto get = [r, axis] { return axis == 0 ? r->anchoredPosition().x : r->anchoredPosition().y; };
    auto set = [r, axis](float value) {
        // Reads the position afresh at each step, so an X tween and a Y tween can run together
        // without undoing each other.
        Vector2 p = r->anchoredPosition();
        (axis == 0 ? p.x : p.y) = value;
        r->SetAnchoredPosition(p);
    };
    return Tweens::To(get, set, end, duration).SetTarget(static_cast<Transform&>(rect));
}

} // namespace

Tween RectTweens::DOAnchorPos(RectTransform& rect, Vector2 end, float duration) {
    RectTransform* r = &rect;
    return Tweens::To([r] { return r->anchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); },
                      end, duration)
        .SetTarget(static_cast<Transform&>(rect));
}

Tween RectTweens::DOAnchorPosX(RectTransform& rect, float end, float duration) {
    return Axis(rect, 0, end, duration);
}
Tween RectTweens::DOAnchorPosY(RectTransform& rect, float end, float duration) {
    return Axis(rect, 1, end, duration);
}

Tween RectTweens::DOAnchorPos3D(RectTransform& rect, Vector3 end, float duration) {
    RectTransform* r = &rect;
    auto get = [r] {
        Vector2 p = r->anchoredPosition();
        return Vector3{p.x, p.y, r->localPosition().z};
    };
    auto set = [r](Vector3 v) {
        Vector3 local = r->localPosition();
        // Depth goes through the local position, with its current x and y passed back; a flat
        // move, say z from 0 to 0, skips this write.
        if (local.z != v.z) r->SetLocalPositionKeepingLayout({local.x, local.y, v.z});
        r->SetAnchoredPosition({v.x, v.y});
    };
    return Tweens::To(get, set, end, duration).SetTarget(static_cast<Transform&>(rect));
}

} // namespace engine
