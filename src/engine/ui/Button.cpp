/*
 * Turns the press state kept by the base class into a scale tween, and a click into a guarded
 * event; neither depends on the other.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void Button::ScaleTo(float scale, float seconds) {
    if (pressScale >= 1.0f || !gameObject().engine().FindSystem<TweenManager>()) return;
    // The old tween is killed first so that two of them never drive the scale at once.
    scaleTween_.Kill();
    scaleTween_ = TransformTweens::DOScale(transform(), scale, seconds).SetEase(Ease::OutQuad);
}

void Button::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (isPressed()) ScaleTo(pressScale, 0.06f);
}

void Button::OnPointerUp(const PointerEventData& e) {
    // Read before the base call, which may clear it; a release without a press then starts no
    // tween.
    const bool was = isPressed();
    Selectable::OnPointerUp(e);
    if (was) ScaleTo(1.0f, 0.12f);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.InvokeGuarded("Button.onClick");
}

} // namespace engine
