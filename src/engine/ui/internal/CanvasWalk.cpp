/*
 * Folds the canvas groups that apply to one object into a single state, climbing through its
 * parents instead of descending from the canvas.
 */
#include "engine/ui/internal/CanvasWalk.h"

namespace engine::ui_internal {

BranchState StateAbove(const GameObject& object) {
    BranchState state;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (CanvasGroup* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
            state.alpha *= g->alpha;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
            state.interactable = state.interactable && g->interactable;
        }
        // Tested after the group, so a group on the canvas's own object still counts. The clip
        // fields keep their defaults.
        if (Canvas* c = o.GetComponent<Canvas>(); c && c->enabled()) break;
    }
    return state;
}

} // namespace engine::ui_internal
