/*
 * Collects input events in a queue and turns them into per-frame state when PollEvents runs.
 * PollEvents clears what lasted one frame, then applies events in order until a second pointer
 * change would fall into the same frame. ChangeOf decides from the current state whether an event
 * presses or releases the pointer, and Apply carries it out. Mouse and touch share one pointer,
 * owned by whichever pressed it first. The static functions at the end give game code the view
 * with UI claims hidden.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

InputSystem& InputSystem::Get() { return Engine::Require().System<InputSystem>(); }

void InputSystem::QueuePointerDown(Vector2 position) { queue_.push_back({Kind::PointerDown, position}); }
void InputSystem::QueuePointerUp(Vector2 position) { queue_.push_back({Kind::PointerUp, position}); }
void InputSystem::QueuePointerMove(Vector2 position) { queue_.push_back({Kind::PointerMove, position}); }
void InputSystem::QueueTouchDown(int64_t finger, Vector2 position) {
    queue_.push_back({Kind::TouchDown, position, KeyCode::None, finger});
}
void InputSystem::QueueTouchMove(int64_t finger, Vector2 position) {
    queue_.push_back({Kind::TouchMove, position, KeyCode::None, finger});
}
void InputSystem::QueueTouchUp(int64_t finger, Vector2 position) {
    queue_.push_back({Kind::TouchUp, position, KeyCode::None, finger});
}
void InputSystem::QueueKeyDown(KeyCode key) { queue_.push_back({Kind::KeyDown, {}, key}); }
void InputSystem::QueueKeyRepeat(KeyCode key) {
    queue_.push_back({Kind::KeyRepeat, {}, key});
}
void InputSystem::QueueKeyUp(KeyCode key) { queue_.push_back({Kind::KeyUp, {}, key}); }
void InputSystem::QueueText(std::string_view utf8) {
    if (!utf8.empty()) queue_.push_back({Kind::Text, {}, KeyCode::None, 0, std::string(utf8)});
}
void InputSystem::QueueScroll(Vector2 delta) {
    queue_.push_back({Kind::Scroll, delta});
}

void InputSystem::ClaimPointerForUI() {
    // claimed_ hides the pointer for the current frame, and claimHeld_ carries that into later
    // frames. If the pointer is already up there is no release left to hide, so only this frame is
    // affected.
    claimed_ = true;
    if (pointerHeld_) claimHeld_ = true;
}

int InputSystem::touchCount() const {
    int count = static_cast<int>(fingers_.size());
    // The mouse is never in fingers_, so it is added separately. With two fingers down and the
    // primary one claimed by the UI, the result is 2 - 1 = 1.
    if (pointerHeld_ && !primaryIsTouch_) ++count; // the mouse
    if (pointerHeld_ && claimed_) --count;
    return count;
}

KeyModifiers InputSystem::modifiers() const {
    return {KeyHeld(KeyCode::LeftShift) || KeyHeld(KeyCode::RightShift),
            KeyHeld(KeyCode::LeftControl) || KeyHeld(KeyCode::RightControl),
            KeyHeld(KeyCode::LeftAlt) || KeyHeld(KeyCode::RightAlt)};
}

void InputSystem::PollEvents() {
    // Only one-frame state is reset. Held keys, fingers and the pointer position carry over until
    // an event changes them.
    pointerDown_ = pointerUp_ = false;
    keysDown_.clear();
    keysUp_.clear();
    keyPresses_.clear();
    text_.clear();
    drag_ = scroll_ = Vector2{};
    // A claimed press keeps its release hidden too; once released, the claim ends.
    claimed_ = claimHeld_;
    // This runs before the new events are applied. In the frame that delivers the release the
    // pointer still counts as held here, so the claim survives and hides it; the claim is dropped
    // one frame later.
    if (!pointerHeld_) claimed_ = claimHeld_ = false;
    // At most one pointer change per frame: a quick tap (press and release queued together) is seen as a
    // press in one frame and a release in the next, as a finger on a real screen would give. Everything
    // queued after the change that has to wait waits with it, so that the order of events holds (text
    // typed after a tap on a field reaches the field after the tap).
    size_t taken = 0;
    for (; taken < queue_.size(); ++taken) {
        // ChangeOf has to be asked just before each event is applied, because its answer depends
        // on the events before it. For a queued down, up and text, the first frame takes the down
        // and stops at the up; the next frame takes the up and the text.
        if (ChangeOf(queue_[taken]) != PointerChange::None && (pointerDown_ || pointerUp_)) break;
        Apply(queue_[taken]);
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken)); // keeps the capacity
}

InputSystem::PointerChange InputSystem::ChangeOf(const QueuedEvent& e) const {
    switch (e.kind) {
        case Kind::PointerDown:
            // A second down while the pointer is held changes nothing, so it does not have to wait
            // for another frame.
            return pointerHeld_ ? PointerChange::None : PointerChange::Press;
        case Kind::PointerUp:
            return pointerHeld_ && !primaryIsTouch_ ? PointerChange::Release : PointerChange::None;
        case Kind::TouchDown:
            // A finger that lands while the pointer is held stays secondary. It does not take over
            // when the primary lifts; it has to lift and touch again.
            return pointerHeld_ || std::find(fingers_.begin(), fingers_.end(), e.finger) != fingers_.end()
                       ? PointerChange::None
                       : PointerChange::Press;
        case Kind::TouchUp:
            return pointerHeld_ && primaryIsTouch_ && e.finger == primaryFinger_ ? PointerChange::Release
                                                                                 : PointerChange::None;
        default:
            return PointerChange::None;
    }
}

void InputSystem::Apply(const QueuedEvent& e) {
    // Worked out before the switch edits fingers_; otherwise a new finger would find itself in the
    // list and never count as a press.
    const PointerChange change = ChangeOf(e);
    switch (e.kind) {
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::PointerMove:
            // While a finger holds the pointer, the mouse does not move it.
            if (change == PointerChange::Press)
                Press(e.position);
            else if (change == PointerChange::Release)
                Release(e.position);
            else if (!primaryIsTouch_)
                MovePointer(e.position);
            break;
        case Kind::TouchDown:
            // A repeated down for a finger already listed is dropped, so touchCount() does not
            // count it twice.
            if (std::find(fingers_.begin(), fingers_.end(), e.finger) != fingers_.end()) break;
            fingers_.push_back(e.finger);
            if (change == PointerChange::Press) {
                Press(e.position);
                primaryIsTouch_ = true;
                primaryFinger_ = e.finger;
            }
            break;
        case Kind::TouchMove:
            if (primaryIsTouch_ && e.finger == primaryFinger_) MovePointer(e.position);
            break;
        case Kind::TouchUp:
            std::erase(fingers_, e.finger);
            if (change == PointerChange::Release) {
                Release(e.position);
                // Cleared after the release so that mouse moves steer the pointer again.
                primaryIsTouch_ = false;
            }
            break;
        case Kind::KeyDown:
            PressKey(e.key, false);
            break;
        case Kind::KeyRepeat:
            PressKey(e.key, true);
            break;
        case Kind::KeyUp:
            // A release counts only for a key that was held. Keys do not wait as pointer changes
            // do, so a press and release queued together show as both KeyDown and KeyUp in one
            // frame, with KeyHeld false.
            if (e.key != KeyCode::None && keysHeld_.erase(e.key) > 0) keysUp_.insert(e.key);
            break;
        case Kind::Text:
            text_ += e.text;
            break;
        case Kind::Scroll:
            scroll_ += e.position;
            break;
    }
}

void InputSystem::MovePointer(Vector2 position) {
    // The difference is taken before position_ is overwritten, and several moves in a frame add
    // up. Moves with the pointer up change the position only.
    if (pointerHeld_) drag_ += position - position_;
    position_ = position;
}

void InputSystem::Press(Vector2 position) {
    // The position is set directly, so the jump from the last known place to the press is not
    // counted as drag.
    position_ = position;
    pointerDown_ = pointerHeld_ = true;
    claimed_ = claimHeld_ = false;
}

void InputSystem::Release(Vector2 position) {
    // Must come before pointerHeld_ is cleared, so that the last stretch up to the release point
    // still counts as drag.
    MovePointer(position);
    pointerUp_ = true;
    pointerHeld_ = false;
}

// A repeat of a key that is not held (its press went to another window) starts the press.
void InputSystem::PressKey(KeyCode key, bool repeat) {
    if (key == KeyCode::None) return;
    const bool first = keysHeld_.insert(key).second;
    if (first) keysDown_.insert(key);
    // The key is already in keysHeld_ here, so pressing Shift reports itself with shift set. A
    // plain down for a key already held adds nothing; a repeat adds an entry without touching
    // keysDown_.
    if (first || repeat) keyPresses_.push_back({key, modifiers(), !first});
}

namespace {
// Yields null when no engine is current or it has no input system, so the static queries answer
// false or zero instead of failing as Get() would.
InputSystem* Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindSystem<InputSystem>() : nullptr;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    auto* in = Current();
    // Only button 0 exists here; other buttons report false.
    return button == 0 && in && in->PointerDown();
}
bool Input::GetMouseButtonUp(int button) {
    auto* in = Current();
    return button == 0 && in && in->PointerUp();
}
bool Input::GetMouseButton(int button) {
    auto* in = Current();
    return button == 0 && in && in->PointerHeld();
}
// Not affected by a UI claim: the position is readable even while the press is hidden.
Vector3 Input::mousePosition() {
    auto* in = Current();
    return in ? Vector3(in->pointerPosition()) : Vector3{};
}
int Input::touchCount() {
    auto* in = Current();
    return in ? in->touchCount() : 0;
}
bool Input::GetKeyDown(KeyCode key) {
    auto* in = Current();
    return in && in->KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    auto* in = Current();
    return in && in->KeyUp(key);
}
bool Input::GetKey(KeyCode key) {
    auto* in = Current();
    return in && in->KeyHeld(key);
}
bool Input::anyKeyDown() {
    auto* in = Current();
    return in && in->anyKeyDown();
}

}  // namespace engine
