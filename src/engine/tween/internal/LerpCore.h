// The value core of plain tweens: start + change x progress, for floats, integers, vectors and colours.
// Internal to engine/tween.
#pragma once

#include <cmath>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/internal/TweenRecord.h"

namespace engine::tween_internal {

// Arithmetic of a tweened type; int works in float and rounds when written.
template <typename T>
struct ValueMath {
    using Work = T;
    static Work ToWork(T v) { return v; }
    static T FromWork(Work v) { return v; }
    static Work Add(Work a, Work b) { return a + b; }
    static Work Sub(Work a, Work b) { return a - b; }
    static Work Scale(Work a, float s) { return a * s; }
};

// Fractions must survive between frames, so only the written value is an integer.
template <>
struct ValueMath<int> {
    using Work = float;
    static Work ToWork(int v) { return static_cast<float>(v); }
    // Rounds to nearest with halves away from zero, so 9.9999 writes 10 where a plain cast would
    // write 9; 2.5 gives 3 and -2.5 gives -3.
    static int FromWork(Work v) { return static_cast<int>(std::lround(v)); }
    static Work Add(Work a, Work b) { return a + b; }
    static Work Sub(Work a, Work b) { return a - b; }
    static Work Scale(Work a, float s) { return a * s; }
};

template <>
struct ValueMath<Color> {
    using Work = Color;
    static Work ToWork(Color v) { return v; }
    static Color FromWork(Work v) { return v; }
    // Nothing is clamped, as differences may be negative and an overshooting ease may pass either
    // end.
    static Work Add(Work a, Work b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Work Sub(Work a, Work b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Work Scale(Work a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
};

// The kinds of lerp core a store keeps for reuse.
template <typename T> constexpr int kLerpKind = -1;
// Each number must belong to one type: Tweens::Make casts a spare core to LerpCore<T> on the
// strength of its kind alone.
template <> inline constexpr int kLerpKind<float> = 0;
template <> inline constexpr int kLerpKind<int> = 1;
template <> inline constexpr int kLerpKind<Vector2> = 2;
template <> inline constexpr int kLerpKind<Vector3> = 3;
template <> inline constexpr int kLerpKind<Color> = 4;

template <typename T>
class LerpCore final : public ValueCore {
public:
    using M = ValueMath<T>;
    using W = typename M::Work;

    LerpCore(std::function<T()> getter, std::function<void(T)> setter, T end) {
        spareKind = kLerpKind<T>;
        Reset(std::move(getter), std::move(setter), end);
    }

    // Makes a kept core new again.
    void Reset(std::function<T()> getter, std::function<void(T)> setter, T end) {
        getter_ = std::move(getter);
        setter_ = std::move(setter);
        endParam_ = M::ToWork(end);
        start_ = change_ = W{};
        // Without this, a reused core that once served a From tween would skip Startup and never
        // read its new getter.
        fromDone_ = false;
    }

    // Frees whatever the functions captured while the core itself is kept. Reset must run before
    // the next use, because calling an empty std::function throws.
    void Release() override {
        getter_ = nullptr;
        setter_ = nullptr;
    }

    void Startup(bool relative) override {
        // After From the setter has already moved the value, so reading the getter again would
        // take the wrong start.
        if (fromDone_) return;
        start_ = M::ToWork(getter_());
        // With a current value of 3 and an end of 10 the change is 7; relative, the end is 13 and
        // the change 10.
        W end = relative ? M::Add(start_, endParam_) : endParam_;
        change_ = M::Sub(end, start_);
    }

    void SetupFrom(bool relative) override {
        // Must be read before the setter below overwrites it. With current 3 and end 10, the start
        // is 10 and the change -7, so progress 1 lands on 3 again.
        W current = M::ToWork(getter_());
        start_ = relative ? M::Add(current, endParam_) : endParam_;
        change_ = M::Sub(current, start_);
        fromDone_ = true;
        setter_(M::FromWork(start_));
    }

    void Apply(float progress, int increments) override {
        // Each increment adds one whole change: start 3, change 7, two increments and progress 0.5
        // give 3 + 7 x 2.5 = 20.5.
        setter_(M::FromWork(M::Add(start_, M::Scale(change_, static_cast<float>(increments) + progress))));
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    W endParam_{};
    W start_{};
    W change_{};
    bool fromDone_ = false;
};

}  // namespace engine::tween_internal
