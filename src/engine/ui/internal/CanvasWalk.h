// The walk over a canvas's branch that drawing, presses and layout share: every active object below the
// canvas in hierarchy order, with what the masks and groups above it say. Nested canvases are left out
// (they walk their own branch). The walk calls no user code; callers that do must re-check what they kept.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

namespace engine::ui_internal {

struct BranchState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip; // screen pixels, when clipped
};

// visit(GameObject&, const BranchState&) for the canvas's own object and every active object below it.
template <typename Visit> void WalkBranch(Transform& t, BranchState state, bool isRoot, Visit& visit) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.IsDestroyed()) return;
    if (!isRoot)
        if (Canvas* nested = o.GetComponent<Canvas>(); nested && nested->enabled()) return;
    if (CanvasGroup* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
        state.alpha *= g->alpha;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        state.interactable = state.interactable && g->interactable;
    }
    visit(o, state);
    if (RectMask2D* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        Rect r = mask->ScreenRect();
        state.clip = state.clipped ? Rect::Intersect(state.clip, r) : r;
        state.clipped = true;
    }
    for (int i = 0; i < t.childCount(); ++i)
        WalkBranch(*t.GetChild(i), state, false, visit);
}

template <typename Visit> void WalkCanvas(Canvas& canvas, Visit&& visit) {
    WalkBranch(canvas.transform(), BranchState{}, true, visit);
}

// visit(GameObject&) for the same objects as WalkCanvas, in the same order, without working out what the
// groups and masks above them say (for walks that do not read it, such as layout).
template <typename Visit> void WalkActive(Transform& t, bool isRoot, Visit& visit) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.IsDestroyed()) return;
    if (!isRoot)
        if (Canvas* nested = o.GetComponent<Canvas>(); nested && nested->enabled()) return;
    visit(o);
    for (int i = 0; i < t.childCount(); ++i)
        WalkActive(*t.GetChild(i), false, visit);
}

template <typename Visit> void WalkCanvasObjects(Canvas& canvas, Visit&& visit) {
    WalkActive(canvas.transform(), true, visit);
}

// What the branches above an object say, walking up to its canvas (for a single selectable).
BranchState StateAbove(const GameObject& object);

} // namespace engine::ui_internal
