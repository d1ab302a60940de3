// Creating tweens of any value through a getter and a setter, and acting on every tween of a target.
//
//   Tween t = Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 1.0f)
//                 .SetTarget(&source).OnComplete([&] { source.Stop(); });
//   Tweens::Kill(&source);           // stops where it is; OnComplete never runs
//   Tweens::Complete(&transform);    // jumps every tween of the transform to its end, firing OnComplete
//
// The getter is read when the tween starts (after its delay); the setter is called on every advance.
// Functions that capture objects should set the object as target (or link) so that a destroyed object
// ends the tween silently instead of being touched. Creating a tween needs a running engine.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

// How a shake moves: per-axis strength, oscillations per second, and how far each direction may turn.
struct ShakeOptions {
    int vibrato = 10;           // direction changes per second of the shake (at least 2 in all)
    float randomness = 90.0f;   // degrees: each new direction is the opposite one turned by up to this
    bool fadeOut = true;        // the strength falls linearly to 0 by the end
};

class Tweens {
public:
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    static Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                    float duration);

    // Shakes a value around its start value (read when the shake starts) and ends exactly on it. The
    // offsets move in the x-y plane (z only with a z strength); the directions are drawn from the engine's
    // random generator when the shake is created, so seeded runs repeat. Linear ease by default.
    static Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                       Vector3 strength, ShakeOptions options = {});

    // A tween that only waits, then calls back (a timer that the tween controls can pause and kill).
    static Tween DelayedCall(float delay, std::function<void()> callback, bool unscaledTime = false);

    // Acts on every top-level tween whose target is `target`, or a sequence holding a tween with that
    // target. Return how many tweens were affected. A null target matches nothing.
    static int Kill(const void* target, bool complete = false);
    static int Complete(const void* target);
    static int Pause(const void* target);
    static int Play(const void* target);
    static std::vector<Tween> TweensOf(const void* target);
    static bool IsTweening(const void* target);

    static int KillAll(bool complete = false);
};

}  // namespace engine
