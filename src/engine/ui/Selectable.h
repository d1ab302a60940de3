// The base of the interactive widgets: an interactable switch, a target graphic that shows the state by a
// tint (normal, pressed, disabled), and keyboard focus on press. A selectable under a CanvasGroup that is
// not interactable behaves as not interactable; it still catches presses, so they do not reach the game or
// the widgets behind it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public PointerHandler {
public:
    ColorBlock colors;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable itself and under no group that says otherwise, and active.
    bool IsInteractable() const;
    // The graphic tinted by the state; the graphic on the same object when none is set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    bool isPressed() const { return pressed_; }

    bool HandlesPress() const override { return true; }
    bool TakesFocus() const override { return true; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void UpdateTint();

private:
    Ref<Graphic> target_;
    bool interactable_ = true;
    bool pressed_ = false;
};

} // namespace engine
