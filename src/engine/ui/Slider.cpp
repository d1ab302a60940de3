/*
 * Keeps one value within a range and shows it by anchors. Pointer input becomes a fraction along
 * the slider's rectangle, then a value through SetNormalizedValue and SetValue, where it is
 * clamped, stored, drawn and announced in that order. Range and whole number changes pass the
 * current value through SetValue again, so they can raise onValueChanged too.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace engine {

float Slider::Clamp(float v) const {
    // The ends are sorted first, so a range given backwards, such as 10 to 0, still clamps.
    v = Mathf::Clamp(v, std::min(min_, max_), std::max(min_, max_));
    return whole_ ? std::round(v) : v;
}

void Slider::SetValue(float v, bool notify) {
    v = Clamp(v);
    if (v == value_) {
        // An equal value still redraws: after SetRange the same value may stand at another
        // fraction.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.InvokeGuarded("Slider.onValueChanged", value_);
}

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    SetValue(value_);
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(v)));
}

void Slider::SetFillRect(RectTransform* fill) {
    fill_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handle_ = handle;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fill_.Get()) {
        // At t = 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed; the
        // other axis stays fully stretched.
        Vector2 amin{0, 0}, amax{1, 1};
        if (reversed) {
            (axis == 0 ? amin.x : amin.y) = 1.0f - t;
        } else {
            (axis == 0 ? amax.x : amax.y) = t;
        }
        if (fill->anchorMin() != amin || fill->anchorMax() != amax) fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handle_.Get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        // Both anchors meet at one point along the axis, so the handle moves without being
        // stretched.
        const float at = reversed ? 1.0f - t : t;
        (axis == 0 ? amin.x : amin.y) = at;
        (axis == 0 ? amax.x : amax.y) = at;
        if (handle->anchorMin() != amin || handle->anchorMax() != amax) handle->SetAnchors(amin, amax);
    }
}

// The value under the pointer: measured along the slider's own rectangle.
void Slider::SetFromPointer(Vector2 screen) {
    RectTransform* rt = gameObject().rectTransform();
    if (!rt) return;
    // Screen pixels are used directly as world coordinates here.
    const Vector3 local = rt->InverseTransformPoint({screen.x, screen.y, 0});
    const Rect r = rt->rect();
    const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    // In a rectangle 200 wide starting at -100, a local x of -50 gives 0.25. An empty rectangle
    // gives 0, and a pointer beyond the ends is clamped below.
    float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    t = Mathf::Clamp01(t);
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // A press moves the value at once, before any drag.
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnBeginDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

} // namespace engine
