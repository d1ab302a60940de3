// A switch: each click flips isOn, shows or hides its check graphic and raises onValueChanged. Toggles
// of one ToggleGroup are exclusive: turning one on turns the others off.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Event<void(bool)> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes (unless told not to).
    void SetIsOn(bool on, bool notify = true);
    Graphic* graphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData& e) override;

protected:
    void OnEnable() override;

private:
    void ShowState();
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
    bool isOn_ = false;
};

class ToggleGroup : public Component {
public:
    // Whether a click may turn the lit toggle off, leaving none on.
    bool allowSwitchOff = false;
};

} // namespace engine
