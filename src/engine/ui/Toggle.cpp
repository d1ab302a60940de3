/*
 * Keeps a toggle's value, its check graphic and its group in step. Every change goes through
 * SetIsOn, which updates the graphic, switches off lit group mates, and then tells its own
 * listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    ShowState();
}

void Toggle::SetGroup(ToggleGroup* group) {
    group_ = group;
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowState();
    if (on && group_) {
        // The others of the group go off; they tell their own listeners.
        for (Toggle* other : FindObjectsOfType<Toggle>())
            if (other != this && other->group_ == group_ && other->isOn_) other->SetIsOn(false, notify);
    }
    if (notify) onValueChanged.InvokeGuarded("Toggle.onValueChanged", on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    // Only clicks are held back here; SetIsOn(false) from code can still leave the group with none
    // on.
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

} // namespace engine
