#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace engine {

InputSystem& InputSystem::Get() { return Engine::Require().System<InputSystem>(); }

void InputSystem::QueuePointerDown(Vector2 position) { queue_.push_back({Kind::PointerDown, position}); }
void InputSystem::QueuePointerUp(Vector2 position) { queue_.push_back({Kind::PointerUp, position}); }
void InputSystem::QueuePointerMove(Vector2 position) { queue_.push_back({Kind::PointerMove, position}); }
void InputSystem::QueueKeyDown(KeyCode key) { queue_.push_back({Kind::KeyDown, {}, key}); }
void InputSystem::QueueKeyUp(KeyCode key) { queue_.push_back({Kind::KeyUp, {}, key}); }

void InputSystem::ClaimPointerForUI() {
    claimed_ = true;
    if (pointerHeld_) claimHeld_ = true;
}

void InputSystem::PollEvents() {
    pointerDown_ = pointerUp_ = false;
    keysDown_.clear();
    keysUp_.clear();
    // A claimed press keeps its release hidden too; once released, the claim ends.
    claimed_ = claimHeld_;
    if (!pointerHeld_) claimed_ = claimHeld_ = false;
    // At most one pointer change per frame: a quick tap (press and release queued together) is seen as a
    // press in one frame and a release in the next, as a finger on a real screen would give.
    while (!queue_.empty()) {
        QueuedEvent e = queue_.front();
        if (e.kind == Kind::PointerDown && (pointerDown_ || pointerUp_)) break;
        if (e.kind == Kind::PointerUp && (pointerUp_ || pointerDown_)) break;
        queue_.pop_front();
        switch (e.kind) {
            case Kind::PointerDown:
                position_ = e.position;
                if (!pointerHeld_) {
                    pointerDown_ = pointerHeld_ = true;
                    claimed_ = claimHeld_ = false;
                }
                break;
            case Kind::PointerUp:
                position_ = e.position;
                if (pointerHeld_) {
                    pointerUp_ = true;
                    pointerHeld_ = false;
                }
                break;
            case Kind::PointerMove:
                position_ = e.position;
                break;
            case Kind::KeyDown:
                if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
                break;
            case Kind::KeyUp:
                if (keysHeld_.erase(e.key) > 0) keysUp_.insert(e.key);
                break;
        }
    }
}

namespace {
InputSystem* Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindSystem<InputSystem>() : nullptr;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    auto* in = Current();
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
Vector3 Input::mousePosition() {
    auto* in = Current();
    return in ? Vector3(in->pointerPosition()) : Vector3{};
}
int Input::touchCount() {
    auto* in = Current();
    return in && in->PointerHeld() ? 1 : 0;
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
