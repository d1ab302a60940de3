/*
 * Measures and places the children of row and column groups. Measuring goes down the tree:
 * PreferredSize asks PreferredSizeOf about each child, which asks a nested group in turn. Placing
 * handles one level: SetLayout reads the group's current rectangle and gives each child a corner
 * and a size through Place, so a nested group has to run after its parent to see its new size.
 * Both begin with Children, which refills the group's reused list.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void LayoutGroup::OnEnable() {
    UISystem::LayoutChanged();
}
void LayoutGroup::OnDisable() {
    UISystem::LayoutChanged();
}
void LayoutGroup::OnTransformParentChanged() {
    UISystem::LayoutChanged();
}

// Measuring never comes here; SetLayout does so first, so on an object without a RectTransform it
// throws before any child has moved.
RectTransform& LayoutGroup::rect() const {
    RectTransform* rt = gameObject().rectTransform();
    if (!rt) throw std::logic_error("the layout group on " + name() + " needs a UI object");
    return *rt;
}

// The returned reference is to the group's own list, so a second call on the same group would
// change it under a running loop. Measuring a child inside such a loop does not disturb it: a
// nested group fills its own list.
const std::vector<RectTransform*>& LayoutGroup::Children() {
    children_.clear();
    Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        RectTransform* rt = child.rectTransform();
        if (!rt || !child.activeSelf() || child.IsDestroyed()) continue;
        if (const LayoutElement* e = child.GetComponent<LayoutElement>();
            e && e->enabled() && e->ignoreLayout)
            continue;
        children_.push_back(rt);
    }
    return children_;
}

// Each axis is settled on its own: where a nested group wants 200 x 80 and the element has width
// 150 and height -1, the child wants 150 x 80.
Vector2 LayoutGroup::PreferredSizeOf(RectTransform& child) {
    Vector2 size = child.size();
    if (LayoutGroup* g = child.gameObject().GetComponent<LayoutGroup>(); g && g->enabled())
        size = g->PreferredSize();
    if (const LayoutElement* e = child.gameObject().GetComponent<LayoutElement>(); e && e->enabled()) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    return size;
}

void LayoutGroup::Place(RectTransform& child, float x, float y, Vector2 size) {
    const Vector2 corner{0, 1};
    // With both anchors on one point the size delta is the size itself, which the next step relies
    // on.
    if (child.anchorMin() != corner || child.anchorMax() != corner) child.SetAnchors(corner, corner);
    if (child.sizeDelta() != size) child.SetSizeDelta(size);
    const Vector2 pivot = child.pivot();
    // The anchored position is that of the pivot, with y up, while x and y here run right and down
    // to the corner. At (10, 20), size 100 x 40 and pivot (0.5, 0.5) give (60, -40).
    const Vector2 position{x + pivot.x * size.x, -y - (1.0f - pivot.y) * size.y};
    if (child.anchoredPosition() != position) child.SetAnchoredPosition(position);
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
    const auto& children = Children();
    float along = 0, across = 0;
    for (RectTransform* c : children) {
        const Vector2 p = PreferredSizeOf(*c);
        along += vertical_ ? p.y : p.x;
        across = std::max(across, vertical_ ? p.x : p.y);
    }
    // Without children the count less one would wrap round, being unsigned; an empty group wants
    // just its padding.
    if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
    return vertical_ ? Vector2{across + padding.left + padding.right, along + padding.top + padding.bottom}
                     : Vector2{along + padding.left + padding.right, across + padding.top + padding.bottom};
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    const Rect r = rect().rect();
    const auto& children = Children();
    const float innerW = r.width - padding.left - padding.right;
    const float innerH = r.height - padding.top - padding.bottom;
    const float innerAlong = vertical_ ? innerH : innerW, innerAcross = vertical_ ? innerW : innerH;
    const bool controlAlong = vertical_ ? childControlHeight : childControlWidth;
    const bool controlAcross = vertical_ ? childControlWidth : childControlHeight;
    const bool expandAlong = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    const bool expandAcross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

    float total = 0;
    for (RectTransform* c : children) {
        const Vector2 want = controlAlong ? PreferredSizeOf(*c) : c->size();
        total += vertical_ ? want.y : want.x;
    }
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    float extra = 0, offset = 0;
    // Two children of 100 with spacing 20 in a length of 300 total 220, so each gets 40 more.
    // Without expansion the spare 80 goes before the first child by alignment. When the children
    // do not fit, both stay 0 and the row runs past the far end.
    if (controlAlong && expandAlong && !children.empty() && total < innerAlong)
        extra = (innerAlong - total) / static_cast<float>(children.size());
    else if (total < innerAlong)
        offset =
            (innerAlong - total) * (vertical_ ? 1.0f - AnchorY(childAlignment) : AnchorX(childAlignment));

    float pos = offset;
    for (RectTransform* c : children) {
        const Vector2 want = PreferredSizeOf(*c);
        const Vector2 now = c->size();
        float along = controlAlong ? (vertical_ ? want.y : want.x) + extra : (vertical_ ? now.y : now.x);
        // Expansion counts only on an axis the group controls; otherwise the child keeps its
        // current size.
        float across = controlAcross ? (expandAcross ? innerAcross : (vertical_ ? want.x : want.y))
                                     : (vertical_ ? now.x : now.y);
        // Negative when the child is wider than the room: 120 in 100 at a factor of 0.5 starts 10
        // before the padding's edge.
        const float crossOffset =
            (innerAcross - across) * (vertical_ ? AnchorX(childAlignment) : 1.0f - AnchorY(childAlignment));
        if (vertical_)
            Place(*c, padding.left + crossOffset, padding.top + pos, {across, along});
        else
            Place(*c, padding.left + pos, padding.top + crossOffset, {along, across});
        pos += along + spacing;
    }
}

} // namespace engine
