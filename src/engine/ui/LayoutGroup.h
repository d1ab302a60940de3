// Layout groups place the active UI children of their object; each frame's UI step (and the drawing
// step) runs them, parents before children, after the content size fitters (children before parents).
//
// Children are placed from the top left of the group's rectangle inside its padding, with their anchors
// moved to the top left corner; a child with a LayoutElement that ignores layout is left alone. What a
// child wants (its preferred size) is its LayoutElement's preferred size where set, else the preferred
// size of its own layout group, else its current size. Values are only written when they change.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Overrides what a child of a layout group wants (a negative size: not set).
class LayoutElement : public Component {
public:
    float preferredWidth = -1;
    float preferredHeight = -1;
    bool ignoreLayout = false;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the children need, padding included.
    virtual Vector2 PreferredSize() = 0;
    // Places the children in the current rectangle.
    virtual void SetLayout() = 0;

    static Vector2 PreferredSizeOf(RectTransform& child);
    // Puts the child's top left corner at (x, y) down from the parent's top left, at this size.
    static void Place(RectTransform& child, float x, float y, Vector2 size);

protected:
    // The UI system keeps each canvas's groups and fitters: coming, going or moving tells it. Subclasses
    // that override these call them first.
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // The children that take part, in sibling order (kept in a reused list).
    const std::vector<RectTransform*>& Children();
    RectTransform& rect() const;

private:
    std::vector<RectTransform*> children_;
};

// Children one after another down (vertical) or across (horizontal).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Whether the group sets the children's size (to what they want, or more when expanding) or only
    // places them.
    bool childControlWidth = false, childControlHeight = false;
    // Stretch children across the cross axis, and share spare room along the main axis.
    bool childForceExpandWidth = false, childForceExpandHeight = false;

    Vector2 PreferredSize() override;
    void SetLayout() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

} // namespace engine
