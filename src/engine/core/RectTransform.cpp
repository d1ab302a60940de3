/*
 * Turns anchors, pivot, anchored position and size delta into a size and a local position. The
 * plain setters store their value and run Layout, which reads the parent's current rectangle and
 * then recurses into rectangle children, so a change travels down the tree. Two methods work
 * backwards instead, deriving the stored inputs from a placement that must be kept.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void RectTransform::SetAnchorMin(Vector2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Layout();
}

void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Layout();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Layout();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Layout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect parent = ParentRect();
    Vector2 d = sizeDelta_;
    if (axis == 0) {
        // Layout adds the anchor span back: for 300 wide under an 800 wide parent with anchors 0
        // to 1, the delta is 300 - 800 = -500.
        d.x = size - (anchorMax_.x - anchorMin_.x) * parent.width;
    } else {
        d.y = size - (anchorMax_.y - anchorMin_.y) * parent.height;
    }
    SetSizeDelta(d);
}

void RectTransform::SetLocalPositionKeepingLayout(Vector3 p) {
    Vector3 now = localPosition();
    // Shifting by the same amount makes the next Layout arrive at p again instead of undoing the
    // move.
    anchoredPosition_ += Vector2{p.x - now.x, p.y - now.y};
    AssignLocalPosition(p);
}

Rect RectTransform::ParentRect() const {
    const Transform* p = parent();
    if (p && p->isRect_) return static_cast<const RectTransform*>(p)->rect();
    return {};
}

void RectTransform::KeepPlacementUnderNewParent() {
    Rect parent = ParentRect();
    Vector2 span{(anchorMax_.x - anchorMin_.x) * parent.width, (anchorMax_.y - anchorMin_.y) * parent.height};
    // size_ still holds the size from before the move, so this must precede Layout, which
    // overwrites it.
    sizeDelta_ = size_ - span;
    Vector2 reference{parent.x + anchorMin_.x * parent.width + span.x * pivot_.x,
                      parent.y + anchorMin_.y * parent.height + span.y * pivot_.y};
    Vector3 local = localPosition();
    // Both points must be in the new parent's space, so the local position has to be converted
    // before this call.
    anchoredPosition_ = Vector2{local.x - reference.x, local.y - reference.y};
    Layout();
}

void RectTransform::Layout() {
    Rect parent = ParentRect();
    Vector2 cornerMin{parent.x + anchorMin_.x * parent.width, parent.y + anchorMin_.y * parent.height};
    Vector2 cornerMax{parent.x + anchorMax_.x * parent.width, parent.y + anchorMax_.y * parent.height};
    Vector2 size{cornerMax.x - cornerMin.x + sizeDelta_.x, cornerMax.y - cornerMin.y + sizeDelta_.y};
    // The pivot sits at the anchored position measured from the pivot's point between the corners.
    Vector2 reference{cornerMin.x + (cornerMax.x - cornerMin.x) * pivot_.x,
                      cornerMin.y + (cornerMax.y - cornerMin.y) * pivot_.y};
    Vector3 local{reference.x + anchoredPosition_.x, reference.y + anchoredPosition_.y, localPosition().z};
    bool resized = size != size_;
    // Stored before the children lay out, because they read it through rect().
    size_ = size;
    if (local != localPosition()) AssignLocalPosition(local);
    // Children lay out against the own rectangle; its origin moves with the pivot too.
    for (size_t i = 0; i < children().size(); ++i)
        if (children()[i]->isRect_) static_cast<RectTransform*>(children()[i])->Layout();
    // Comes after the recursion, so resized descendants are reported before this object.
    if (resized) gameObject().engine().NotifyRectChanged(gameObject());
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = rect();
    // The pivot is the origin here: pivot 0.5 and width 100 give x from -50 to 50.
    corners[0] = TransformPoint({r.xMin(), r.yMin(), 0});
    corners[1] = TransformPoint({r.xMin(), r.yMax(), 0});
    corners[2] = TransformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

} // namespace engine
