// A button: onClick when a press that began on it is released on it, while it is interactable.
// With pressScale below 1 it also shrinks while held (and springs back on release).
#pragma once

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<void()> onClick;
    float pressScale = 1.0f;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    void ScaleTo(float scale, float seconds);
    Tween scaleTween_;
};

} // namespace engine
