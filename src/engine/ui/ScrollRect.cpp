/*
 * Moves the content's anchored position from three sources: drags, the wheel, and the glide or
 * spring run in LateUpdate. They all go through SetContentPosition, which holds back the locked
 * axes and raises onValueChanged only on a real move. Bounds measures content and viewport in one
 * space; Overshoot turns that into the move that would bring the content back, which each source
 * adds after its own move because it is read from the live transform. A drag suspends the glide
 * and feeds velocity_, which LateUpdate then uses after the release.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// How far a pull past the edge moves the content: less and less as the pull grows.
float RubberDelta(float overStretching, float viewSize) {
    // The result keeps the sign of the pull and stays below viewSize: in a view of 100, a pull of
    // 100 gives (1 - 1 / 1.55) * 100, about 35.5. An empty view would divide by zero.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           Mathf::Sign(overStretching);
}

// A damped spring step: e approximates exp(-omega * dt) by a polynomial, so a long frame slows the
// approach instead of blowing up. The caller keeps velocity between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that would pass the target ends on it with zero velocity, so the spring does not
    // swing to the other side.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

} // namespace

void ScrollRect::SetContent(RectTransform* content) {
    content_ = content;
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    viewport_ = viewport;
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return gameObject().rectTransform();
}

// The corners go through world space into the viewport's space, so the content's own scale and
// rotation count. Without content the view is still filled in and the content rectangle is empty.
void ScrollRect::Bounds(Rect& content, Rect& view) {
    RectTransform* v = viewport();
    RectTransform* c = content_.Get();
    view = v ? v->rect() : Rect{};
    content = {};
    if (!v || !c) return;
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
    for (const Vector3& w : corners) {
        const Vector3 p = v->InverseTransformPoint(w);
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    content = Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

Vector2 ScrollRect::Overshoot() {
    Rect c, v;
    Bounds(c, v);
    if (!content_) return {};
    // Returns the move that brings the content back, not the distance past the edge: with a view
    // of 0 to 100, content at 20 to 220 gives -20.
    auto axis = [](float cmin, float cmax, float vmin, float vmax) {
        // Content smaller than the view: its allowed place is where it is, aligned by its start edge.
        if (cmax - cmin < vmax - vmin) {
            if (cmax > vmax) return vmax - cmax;
            if (cmin < vmin) return vmin - cmin;
            return 0.0f;
        }
        if (cmin > vmin) return vmin - cmin;
        if (cmax < vmax) return vmax - cmax;
        return 0.0f;
    };
    Vector2 o{horizontal ? axis(c.xMin(), c.xMax(), v.xMin(), v.xMax()) : 0.0f,
              vertical ? axis(c.yMin(), c.yMax(), v.yMin(), v.yMax()) : 0.0f};
    // Vertical content smaller than the view keeps its top at the view's top.
    if (vertical && c.height < v.height) o.y = v.yMax() - c.yMax();
    // Narrower content is held at the view's left edge in the same way, replacing what axis()
    // gave.
    if (horizontal && c.width < v.width) o.x = v.xMin() - c.xMin();
    return o;
}

// Anchored positions are in the parent's units, so a drag of 30 pixels under a parent scale of 2
// moves the content by 15. An axis with zero scale keeps the pixel value.
Vector2 ScrollRect::ScreenToContentUnits(Vector2 d) const {
    const RectTransform* c = content_.Get();
    const Transform* parent = c ? c->parent() : nullptr;
    const Vector3 s = parent ? parent->lossyScale() : Vector3::one();
    return {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y};
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content_.Get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    // Listeners hear nothing when the position stays the same, as when only a locked axis was
    // asked to move.
    if (p == now) return;
    c->SetAnchoredPosition(p);
    onValueChanged.InvokeGuarded("ScrollRect.onValueChanged", normalizedPosition());
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content_ || !isActiveAndEnabled()) return;
    dragging_ = true;
    velocity_ = {};
    // The drag counts from where the press began, so the move that crossed the threshold is not lost.
    pointerStart_ = e.pressPosition;
    contentStart_ = content_->anchoredPosition();
    // The first LateUpdate of the drag then only records the position; speed is measured from the
    // next one on.
    havePrev_ = false;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content_) return;
    // Counted from the start of the drag rather than from the last event, so the edge corrections
    // below do not pile up from one event to the next.
    Vector2 target = contentStart_ + ScreenToContentUnits(e.position - pointerStart_);
    SetContentPosition(target);
    if (movementType != MovementType::Unrestricted) {
        // Past an edge: elastic pulls give way less and less; clamped ones stop at it.
        const Vector2 o = Overshoot();
        Rect c, v;
        Bounds(c, v);
        Vector2 p = content_->anchoredPosition();
        // o.x leads back to the edge; the elastic case then lets the damped part of the pull
        // remain. An overshoot of -100 in a view 100 wide moves the content back by about 64.5.
        if (o.x != 0) p.x += movementType == MovementType::Clamped ? o.x : o.x - RubberDelta(o.x, v.width);
        if (o.y != 0) p.y += movementType == MovementType::Clamped ? o.y : o.y - RubberDelta(o.y, v.height);
        SetContentPosition(p);
    }
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
    if (!content_ || !isActiveAndEnabled()) return;
    // Wheel up shows what is above: the content moves down.
    Vector2 d{e.scrollDelta.x, -e.scrollDelta.y};
    // A wheel on a view that only scrolls sideways moves it sideways.
    if (!vertical && horizontal && d.x == 0) d.x = d.y;
    const Vector2 p = content_->anchoredPosition() + d * scrollSensitivity;
    SetContentPosition(p);
    // The wheel has no rubber band: Elastic content is put back at its edge at once, as Clamped
    // content is.
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic) {
        const Vector2 o = Overshoot();
        if (o != Vector2{}) SetContentPosition(content_->anchoredPosition() + o);
    }
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.Get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // Both the spring and the drag speed divide by dt.
    if (dt <= 0) return;
    Vector2 position = c->anchoredPosition();
    if (!dragging_) {
        const Vector2 o = Overshoot();
        Vector2 next = position;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float& p = axis == 0 ? next.x : next.y;
            const float off = axis == 0 ? o.x : o.y;
            // The spring comes before inertia, so content past an edge returns even with inertia
            // off; a speed under 1 is dropped to let it settle.
            if (movementType == MovementType::Elastic && off != 0) {
                float speed = v;
                p = SmoothDamp(p, p + off, speed, elasticity, dt);
                v = std::fabs(speed) < 1 ? 0 : speed;
            } else if (inertia) {
                // The power makes the slowing independent of the frame rate: two frames of half a
                // second multiply by about 0.367 each, 0.135 together.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        // The move is made first because Overshoot measures the content where it stands; the
        // correction is then added to the new place.
        if (movementType == MovementType::Clamped) {
            SetContentPosition(next);
            next = c->anchoredPosition() + Overshoot();
        }
        SetContentPosition(next);
    } else if (inertia && havePrev_) {
        // While dragging, the speed follows the content's recent moves.
        const Vector2 moved = (position - prevPosition_) / dt;
        // At 60 frames a second this takes in a sixth of the new speed each frame, which evens out
        // jerky pointer moves.
        velocity_ = Vector2::Lerp(velocity_, moved, dt * 10);
    }
    prevPosition_ = c->anchoredPosition();
    havePrev_ = true;
}

// With a view of 0 to 100 and content from -50 to 250, this gives 50 / 200 = 0.25. An axis whose
// content fits gives 0, which also avoids dividing by zero.
Vector2 ScrollRect::normalizedPosition() {
    Rect c, v;
    Bounds(c, v);
    auto axis = [](float cmin, float csize, float vmin, float vsize) {
        if (csize <= vsize) return 0.0f;
        return Mathf::Clamp01((vmin - cmin) / (csize - vsize));
    };
    return {axis(c.xMin(), c.width, v.xMin(), v.width), axis(c.yMin(), c.height, v.yMin(), v.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    RectTransform* content = content_.Get();
    if (!content) return;
    Rect c, v;
    Bounds(c, v);
    Vector2 p = content->anchoredPosition();
    // The reverse of normalizedPosition: finds where the content's left edge belongs and moves by
    // the difference. An axis whose content fits is left alone.
    if (c.width > v.width) p.x += (v.xMin() - (c.width - v.width) * Mathf::Clamp01(n.x)) - c.xMin();
    if (c.height > v.height) p.y += (v.yMin() - (c.height - v.height) * Mathf::Clamp01(n.y)) - c.yMin();
    // A glide still running would carry the content away from the place just set.
    velocity_ = {};
    SetContentPosition(p);
}

} // namespace engine
