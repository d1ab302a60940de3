/*
 * Sets a rectangle to the preferred size of its layout group or label, and marks the layout as
 * changed when the fitter comes, goes or moves.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

void ContentSizeFitter::OnEnable() {
    UISystem::LayoutChanged();
}
void ContentSizeFitter::OnDisable() {
    UISystem::LayoutChanged();
}
void ContentSizeFitter::OnTransformParentChanged() {
    UISystem::LayoutChanged();
}

void ContentSizeFitter::SetLayout() {
    RectTransform* rt = gameObject().rectTransform();
    if (!rt) return;
    Vector2 want = rt->size();
    if (LayoutGroup* g = GetComponent<LayoutGroup>(); g && g->enabled())
        want = g->PreferredSize();
    else if (Text* t = GetComponent<Text>(); t && t->enabled())
        want = t->PreferredSize();
    else
        return;
    const Vector2 now = rt->size();
    // A size is written only on a PreferredSize axis and only when it differs, so a settled layout
    // writes nothing: 200 wanted against 200 now leaves the rectangle untouched.
    if (horizontalFit == FitMode::PreferredSize && now.x != want.x) rt->SetSizeWithCurrentAnchors(0, want.x);
    if (verticalFit == FitMode::PreferredSize && now.y != want.y) rt->SetSizeWithCurrentAnchors(1, want.y);
}

} // namespace engine
