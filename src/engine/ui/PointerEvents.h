// How the UI system talks to interactive components: a press, its release and click, a drag, the wheel,
// and keyboard focus (selection). A component takes part by also deriving from PointerHandler.
//
// A press goes to the nearest handler above (or on) the top-most graphic under the pointer that
// handles presses; a drag to the nearest that handles drags (a button inside a scroll view gives its
// drag to the scroll view, and then does not click). Positions are screen pixels, origin bottom left.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class InputSystem;

struct PointerEventData {
    Vector2 position;      // where the pointer is now
    Vector2 pressPosition; // where the press began
    Vector2 delta;         // moved since the last event of this press
    Vector2 scrollDelta;   // the wheel, for OnScroll
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual bool HandlesScroll() const { return false; }
    // Takes keyboard focus when pressed (input fields, and selectables in general).
    virtual bool TakesFocus() const { return false; }

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // The release of a press that stayed on this handler and did not turn into a drag.
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnScroll(const PointerEventData&) {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // Each frame while selected, in the UI step: this frame's keys and text.
    virtual void OnUpdateSelected(const InputSystem&) {}
};

} // namespace engine
