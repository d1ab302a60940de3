// A value between minValue and maxValue, set by pressing or dragging along the slider; wholeNumbers
// rounds it. The fill rectangle stretches from the start to the value and the handle sits at the value
// (both by their anchors, inside their parents). onValueChanged follows every change.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Event<void(float)> onValueChanged;

    float value() const { return value_; }
    void SetValue(float value, bool notify = true);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

protected:
    void OnEnable() override;

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);

    Ref<RectTransform> fill_, handle_;
    float value_ = 0, min_ = 0, max_ = 1;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
};

} // namespace engine
