// The transform of a UI object: a rectangle laid out against its parent's rectangle.
//
// Anchors (0..1 of the parent's rectangle) fix the corners the rectangle follows; the pivot (0..1 of the
// own rectangle) is the point that sits at the anchored position and about which it rotates and scales:
//   anchor corners  = parent.min + anchorMin * parent.size ... parent.min + anchorMax * parent.size
//   size            = (anchorMax - anchorMin) * parent.size + sizeDelta
//   local position  = lerp(anchor corners, pivot) + anchoredPosition
//   rect            = (-pivot * size, size), in the object's own space
// An object whose parent is not a RectTransform lays out against an empty rectangle at the parent's
// origin, so its size is sizeDelta and its local position the anchored position (canvases set theirs).
// The object is told when its size changes (OnRectTransformDimensionsChange) and its children lay
// themselves out again.
#pragma once

#include "engine/core/Transform.h"

namespace engine {

class RectTransform final : public Transform {
public:
    RectTransform() { isRect_ = true; }

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    // Both anchors at once (one layout, one notification).
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);

    // The rectangle in the object's own space.
    Rect rect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    Vector2 size() const { return size_; }
    // Makes the rectangle this wide (axis 0) or high (axis 1) with the anchors as they are.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The four corners in world space: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 corners[4]) const;

    // A local position set directly moves the anchored position with it, as in any layout.
    void SetLocalPositionKeepingLayout(Vector3 p);

protected:
    void OnParentLayoutChanged() override { Layout(); }

private:
    friend class Transform;
    // The parent's rectangle in the parent's space (empty for a parent that is not a RectTransform).
    Rect ParentRect() const;
    // After a re-parenting that keeps the world placement: the anchored position and the size delta
    // become what puts the rectangle where it is now, at the size it has now, against the new parent.
    void KeepPlacementUnderNewParent();
    // Computes the size and the local position; when the size changed, tells the object and lays out the
    // rectangle children.
    void Layout();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    Vector2 size_{100, 100};
};

} // namespace engine
