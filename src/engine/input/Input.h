// Pointer, touch, keyboard and text input: the primary pointer (mouse button 0 or the first touch), the
// keyboard with its modifiers, text typed this frame, the mouse wheel and the drag of the held pointer.
//
// Platform backends, tests and the bot queue events into the running engine's InputSystem (main thread
// only); the events take effect when the next frame begins, in the order they were queued, so "pressed
// this frame", "typed this frame" and the deltas hold for exactly one frame. A press that the UI claims (it
// landed on an interactive element) is not seen by game code, nor its drag, nor the release that ends it.
//
//   engine::InputSystem::Get().QueuePointerDown({360, 640});   // tests, the bot and the SDL backend
//   if (engine::Input::GetMouseButtonDown(0)) ...                // game code
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

// clang-format off
enum class KeyCode {
    None, Space, Return, Escape, Backspace, Tab, Delete, UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, LeftShift, LeftControl,
    RightShift, RightControl, LeftAlt, RightAlt, Home, End, PageUp, PageDown, Insert, KeypadEnter,
};
// clang-format on

// Which modifier keys are held (either of the left and right key).
struct KeyModifiers {
    bool shift = false, control = false, alt = false;
    friend bool operator==(KeyModifiers, KeyModifiers) = default;
};

// One key press of this frame, with the modifiers held when it happened. A held key that the platform
// repeats comes again with `repeat` set: text editing follows repeats, GetKeyDown does not.
struct KeyPress {
    KeyCode key = KeyCode::None;
    KeyModifiers modifiers;
    bool repeat = false;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

class InputSystem final : public EngineSystem {
public:
    // The running engine's input; a set-up fault (logic_error) when it is not installed.
    static InputSystem& Get();

    // Positions and deltas are screen pixels, origin at the bottom left (y grows upwards), as game code
    // reads them.
    void QueuePointerDown(Vector2 position);
    void QueuePointerUp(Vector2 position);
    void QueuePointerMove(Vector2 position);
    // Fingers by the platform's id. The first finger down while the pointer is free becomes the primary
    // pointer until it lifts; the others only count in touchCount().
    void QueueTouchDown(int64_t finger, Vector2 position);
    void QueueTouchMove(int64_t finger, Vector2 position);
    void QueueTouchUp(int64_t finger, Vector2 position);
    void QueueKeyDown(KeyCode key);
    // The platform's auto-repeat of a held key.
    void QueueKeyRepeat(KeyCode key);
    void QueueKeyUp(KeyCode key);
    // UTF-8 text as the platform delivers it (in chunks, possibly several per frame).
    void QueueText(std::string_view utf8);
    // Mouse wheel movement; positive y scrolls up.
    void QueueScroll(Vector2 delta);

    // The UI took this frame's press (and the release that ends it): game code does not see them.
    void ClaimPointerForUI();
    bool pointerClaimedByUI() const { return claimed_; }

    bool PointerDown() const { return pointerDown_ && !claimed_; }
    bool PointerUp() const { return pointerUp_ && !claimed_; }
    bool PointerHeld() const { return pointerHeld_ && !claimed_; }
    // How far the held pointer moved this frame; nothing while the UI holds the press.
    Vector2 DragDelta() const { return claimed_ ? Vector2{} : drag_; }
    // The raw pointer state, for the UI itself.
    bool RawPointerDown() const { return pointerDown_; }
    bool RawPointerUp() const { return pointerUp_; }
    bool RawPointerHeld() const { return pointerHeld_; }
    Vector2 RawDragDelta() const { return drag_; }
    Vector2 pointerPosition() const { return position_; }
    // Fingers on the screen (a held mouse button counts as one), without the one the UI holds.
    int touchCount() const;

    bool KeyDown(KeyCode key) const { return keysDown_.count(key) > 0; }
    bool KeyUp(KeyCode key) const { return keysUp_.count(key) > 0; }
    bool KeyHeld(KeyCode key) const { return keysHeld_.count(key) > 0; }
    bool anyKeyDown() const { return !keysDown_.empty() || PointerDown(); }
    // This frame's key presses in the order they happened, repeats included.
    const std::vector<KeyPress>& keyPresses() const { return keyPresses_; }
    // The modifiers held now.
    KeyModifiers modifiers() const;
    // Everything typed this frame, UTF-8, in the order it came.
    const std::string& typedText() const { return text_; }
    Vector2 scrollDelta() const { return scroll_; }

    void PollEvents() override;

private:
    enum class Kind {
        PointerDown,
        PointerUp,
        PointerMove,
        TouchDown,
        TouchMove,
        TouchUp,
        KeyDown,
        KeyRepeat,
        KeyUp,
        Text,
        Scroll
    };
    struct QueuedEvent {
        Kind kind;
        Vector2 position{}; // or the scroll delta
        KeyCode key = KeyCode::None;
        int64_t finger = 0;
        std::string text{};
    };
    enum class PointerChange { None, Press, Release };

    PointerChange ChangeOf(const QueuedEvent& e) const;
    void Apply(const QueuedEvent& e);
    void MovePointer(Vector2 position);
    void Press(Vector2 position);
    void Release(Vector2 position);
    void PressKey(KeyCode key, bool repeat);

    std::vector<QueuedEvent> queue_; // in arrival order
    bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
    bool claimed_ = false;
    bool claimHeld_ = false;  // a claimed press stays claimed until its release
    Vector2 position_{}, drag_{}, scroll_{};
    bool primaryIsTouch_ = false;
    int64_t primaryFinger_ = 0;
    std::vector<int64_t> fingers_; // every finger down, the primary among them
    std::unordered_set<KeyCode> keysDown_, keysUp_, keysHeld_;
    std::vector<KeyPress> keyPresses_;
    std::string text_;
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
