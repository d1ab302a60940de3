/*
 * Turns the interactable, enabled and pressed states into one tint: each change ends in
 * UpdateTint, which works the colour out afresh from the current state.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/internal/CanvasWalk.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    // Asks the groups above on every call, so nothing has to be told when one of them changes.
    return interactable_ && isActiveAndEnabled() && ui_internal::StateAbove(gameObject()).interactable;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    target_ = graphic;
    UpdateTint();
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Cleared without asking IsInteractable, so a widget switched off during a press does not stay
    // pressed.
    pressed_ = false;
    UpdateTint();
}

void Selectable::OnEnable() {
    UpdateTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    UpdateTint();
}

// Groups above may change at any time; the tint follows them once a frame.
void Selectable::LateUpdate() {
    UpdateTint();
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    // Disabled wins over pressed.
    const Color tint = !IsInteractable() ? colors.disabledColor
                       : pressed_        ? colors.pressedColor
                                         : colors.normalColor;
    g->SetTint(tint);
}

} // namespace engine
