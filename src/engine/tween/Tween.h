// A handle to a running tween or sequence: cheap to copy, inert once the tween is gone (killed, finished
// with auto-kill, ended because its target was destroyed, or its engine shut down). Every operation on an
// inert handle does nothing and every query answers as for a dead tween.
//
// Settings return the handle, so they chain:
//   Tweens::To(get, set, 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
//
// Timing: a tween waits out its delay, then reads its start value from the getter (not at creation), then
// plays its loops. Defaults: ease from TweenManager::defaults (OutQuad), one loop, auto-kill on, game time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace tween_internal {
class TweenStore;
}

enum class LoopType {
    Restart,      // every loop plays from the start value to the end value
    Yoyo,         // odd loops play backwards, from the end value to the start value
    Incremental,  // every loop continues from where the previous ended (tweeners only; sequences restart)
};

class Tween {
public:
    Tween() = default;  // inert

    // --- state ---
    // False once the tween has been killed (or was never created).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    // Active, not paused and not complete.
    bool IsPlaying() const;
    // Reached the end of its last loop (only seen with auto-kill off, or from inside OnComplete).
    bool IsComplete() const;
    // Seconds played, not counting the delay: of every loop, or of the current loop only.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity for endless loops); 0 for an inert handle.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    // The loop count as set (-1: endless).
    int Loops() const;
    float Delay() const;
    // Inside a sequence (then it is played by its sequence and controlled only through it).
    bool IsSequenced() const;

    // --- settings (each returns this handle) ---
    Tween SetEase(Ease ease) const;
    Tween SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f) const;
    Tween SetEase(EaseFunction ease) const;
    Tween SetEase(const AnimationCurve& curve) const;
    Tween SetDelay(float seconds) const;
    // count -1 loops forever; 0 counts as 1.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The end value counts from the start value (end = start + given end). Before the tween starts.
    Tween SetRelative(bool relative = true) const;
    // Starts from the given end value and tweens back to the current value; jumps there at once.
    // With relative, the start is the current value plus the given end value.
    Tween From(bool relative = false) const;
    // Off: the finished tween stays (complete, not advancing) and can be restarted; kill it yourself.
    Tween SetAutoKill(bool autoKill = true) const;
    // True: advances with unscaled (real) frame time, unaffected by the time scale.
    Tween SetUpdate(bool unscaledTime) const;
    // The target that Tweens::Kill / Complete / TweensOf look for, any pointer-like id.
    Tween SetTarget(const void* id) const;
    // A target with a lifetime (a component or game object): also ends the tween silently when it is destroyed.
    template <typename T>
        requires requires(const T& t) { t.LifeOf(); }
    Tween SetTarget(const T& object) const {
        return SetTargetWithLife(&object, object.LifeOf());
    }
    template <typename T>
        requires requires(const T& t) { t.LifeOf(); }
    Tween SetTarget(const T* object) const {
        return object ? SetTargetWithLife(object, object->LifeOf()) : *this;
    }
    // Only the lifetime: the tween ends silently when this object is destroyed.
    template <typename T>
        requires requires(const T& t) { t.LifeOf(); }
    Tween SetLink(const T& object) const {
        return SetLife(object.LifeOf());
    }
    Tween SetLife(std::shared_ptr<ObjectLife> life) const;
    // The target id set with SetTarget (null when none).
    const void* Target() const;

    // --- callbacks (one of each kind; setting one again replaces it) ---
    // When the tween starts playing, after its delay, once.
    Tween OnStart(std::function<void()> callback) const;
    // After every advance that moved the tween.
    Tween OnUpdate(std::function<void()> callback) const;
    // At the end of every loop.
    Tween OnStepComplete(std::function<void()> callback) const;
    // When the last loop ends (also when completed by Complete or Kill(true)).
    Tween OnComplete(std::function<void()> callback) const;
    // The same with a callback made once and shared by many tweens: setting it allocates nothing.
    using SharedCallback = std::shared_ptr<const std::function<void()>>;
    Tween OnComplete(SharedCallback callback) const;
    // When the tween is killed (by Kill or by auto-kill); not when its target was destroyed.
    Tween OnKill(std::function<void()> callback) const;

    // --- control ---
    void Play() const;
    void Pause() const;
    void TogglePause() const;
    // Back to the start value and playing; with includeDelay the delay is waited out again.
    void Restart(bool includeDelay = true) const;
    // Back to the start value, paused.
    void Rewind(bool includeDelay = true) const;
    // Jumps to the end value and fires OnComplete (then auto-kills). No effect on endless loops.
    void Complete() const;
    // Ends the tween. With complete, it first jumps to its end value and fires OnComplete; without, it stops
    // where it is and OnComplete is never called. OnKill fires in both cases.
    void Kill(bool complete = false) const;

    friend bool operator==(const Tween& a, const Tween& b) {
        return a.index_ == b.index_ && a.generation_ == b.generation_ && a.manager_ == b.manager_;
    }

protected:
    friend class tween_internal::TweenStore;
    Tween(uint32_t manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}
    Tween SetTargetWithLife(const void* id, std::shared_ptr<ObjectLife> life) const;

    uint32_t manager_ = 0;  // serial of the manager that made it; 0: none
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
