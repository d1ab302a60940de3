// A scroll view: drag (or the wheel) moves its content inside the viewport; with inertia the content
// glides on after a release and slows down; Elastic lets it be pulled past its edges and springs back,
// Clamped stops it at them. Put a RectMask2D on the viewport to clip the content to it.
//
// Bounds: the content may move while it covers the viewport; content smaller than the viewport stays
// where its pivot puts it. The normalized position is 0 at the left/bottom end and 1 at the right/top end.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public PointerHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds the spring back takes, about
    bool inertia = true;
    float decelerationRate = 0.135f; // of the speed left after a second
    float scrollSensitivity = 30.0f; // pixels per wheel step
    Event<void(Vector2)> onValueChanged;

    void SetContent(RectTransform* content);
    RectTransform* content() const { return content_.Get(); }
    // The viewport; the scroll view's own rectangle when none is set.
    void SetViewport(RectTransform* viewport);
    RectTransform* viewport() const;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    void StopMovement() { velocity_ = {}; }

    // How far the content is past its allowed range, in viewport units (zero when inside).
    Vector2 Overshoot();

    bool HandlesDrag() const override { return true; }
    bool HandlesScroll() const override { return true; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    // The content's rectangle and the viewport's, both in the viewport's space.
    void Bounds(Rect& content, Rect& view);
    // Moves the content's anchored position; only the allowed axes move.
    void SetContentPosition(Vector2 anchored);
    Vector2 ScreenToContentUnits(Vector2 screenDelta) const;

    Ref<RectTransform> content_, viewport_;
    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_;
    Vector2 velocity_;
    Vector2 prevPosition_;
    bool havePrev_ = false;
};

} // namespace engine
