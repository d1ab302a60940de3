// Pointer and key input: the primary pointer (mouse button 0 or the first touch) and the keyboard.
//
// Platform backends and scripts queue events into the running engine's InputSystem; the events take effect
// when the next frame begins, so "pressed this frame" and "released this frame" hold for exactly one frame.
// A press that the UI claims (it landed on an interactive element) is not seen by game code.
//
//   engine::InputSystem::Get().QueuePointerDown({360, 640});   // tests, the bot and the SDL backend
//   if (engine::Input::GetMouseButtonDown(0)) ...                // game code
#pragma once

#include <deque>
#include <unordered_set>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
    None, Space, Return, Escape, Backspace, Tab, Delete, UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, LeftShift, LeftControl,
};

class InputSystem final : public EngineSystem {
public:
    // The running engine's input; a set-up fault (logic_error) when it is not installed.
    static InputSystem& Get();

    // Positions are screen pixels, origin at the bottom left, as game code reads them.
    void QueuePointerDown(Vector2 position);
    void QueuePointerUp(Vector2 position);
    void QueuePointerMove(Vector2 position);
    void QueueKeyDown(KeyCode key);
    void QueueKeyUp(KeyCode key);
    // The UI took this frame's press (and the release that ends it): game code does not see them.
    void ClaimPointerForUI();
    bool pointerClaimedByUI() const { return claimed_; }

    bool PointerDown() const { return pointerDown_ && !claimed_; }
    bool PointerUp() const { return pointerUp_ && !claimed_; }
    bool PointerHeld() const { return pointerHeld_ && !claimed_; }
    // The raw pointer state, for the UI itself.
    bool RawPointerDown() const { return pointerDown_; }
    bool RawPointerUp() const { return pointerUp_; }
    bool RawPointerHeld() const { return pointerHeld_; }
    Vector2 pointerPosition() const { return position_; }
    bool KeyDown(KeyCode key) const { return keysDown_.count(key) > 0; }
    bool KeyUp(KeyCode key) const { return keysUp_.count(key) > 0; }
    bool KeyHeld(KeyCode key) const { return keysHeld_.count(key) > 0; }
    bool anyKeyDown() const { return !keysDown_.empty() || PointerDown(); }

    void PollEvents() override;

private:
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
    struct QueuedEvent {
        Kind kind;
        Vector2 position;
        KeyCode key = KeyCode::None;
    };
    std::deque<QueuedEvent> queue_;
    bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
    bool claimed_ = false;
    bool claimHeld_ = false;  // a claimed press stays claimed until its release
    Vector2 position_{};
    std::unordered_set<KeyCode> keysDown_, keysUp_, keysHeld_;
};

// Static view for game code, named as engine users expect.
class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static Vector3 mousePosition();
    static int touchCount();
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool anyKeyDown();
};

}  // namespace engine
