/*
 * Builds tweens from getters and setters and applies the handle controls to all tweens of a
 * target. The To overloads share Make, which pairs a value core with a record in the current
 * store; Shake and DelayedCall create theirs directly. Creating needs a running engine, while the
 * calls on a target and KillAll return 0, false or an empty list without one.
 */
#include "engine/tween/Tweens.h"

#include <memory>

#include "engine/core/Engine.h"

#include "engine/tween/internal/LerpCore.h"
#include "engine/tween/internal/ShakeCore.h"
#include "engine/tween/internal/TweenStore.h"

namespace engine {

using tween_internal::CurrentStore;
using tween_internal::LerpCore;

namespace {

// Reuses a spare core of the same value type when the store has one and allocates otherwise, which
// saves an allocation for each short tween.
template <typename T>
Tween Make(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    tween_internal::TweenStore& store = CurrentStore();
    // The cast holds only because the kind is unique to T. Ownership is released and taken up
    // again in the same expression, and a missing spare gives a null core.
    std::unique_ptr<LerpCore<T>> core(
        static_cast<LerpCore<T>*>(store.TakeSpare(tween_internal::kLerpKind<T>).release()));
    if (core) core->Reset(std::move(getter), std::move(setter), end);
    else core = std::make_unique<LerpCore<T>>(std::move(getter), std::move(setter), end);
    return store.CreateTweener(std::move(core), duration);
}

}  // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return Make<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration) {
    return Make<int>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                 float duration) {
    return Make<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                 float duration) {
    return Make<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    return Make<Color>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                    Vector3 strength, ShakeOptions options) {
    auto core = std::make_unique<tween_internal::ShakeCore>(std::move(getter), std::move(setter), duration, strength,
                                                            options.vibrato, options.randomness, options.fadeOut);
    // Set explicitly, since a new tween would otherwise take the manager's default ease and
    // distort the timing of the shake.
    return CurrentStore().CreateTweener(std::move(core), duration).SetEase(Ease::Linear);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool unscaledTime) {
    // With no core and no duration, the delay is the whole wait and the callback is the
    // completion. Complete or Kill(true) therefore fires it early, and a plain Kill drops it.
    return CurrentStore()
        .CreateTweener(std::unique_ptr<tween_internal::ValueCore>(), 0.0f)
        .SetDelay(delay)
        .SetUpdate(unscaledTime)
        .OnComplete(std::move(callback));
}

namespace {

template <typename F>
int ForTargets(const void* target, F&& action) {
    // Tested before CurrentStore is touched, so code that cleans up after the engine has gone gets
    // 0 here.
    if (!Engine::Current() || !target) return 0;
    return CurrentStore().ForTweensOf(target, action);
}

}  // namespace

int Tweens::Kill(const void* target, bool complete) {
    return ForTargets(target, [complete](const Tween& t) { t.Kill(complete); });
}

int Tweens::Complete(const void* target) {
    return ForTargets(target, [](const Tween& t) { t.Complete(); });
}

int Tweens::Pause(const void* target) {
    return ForTargets(target, [](const Tween& t) { t.Pause(); });
}

int Tweens::Play(const void* target) {
    return ForTargets(target, [](const Tween& t) { t.Play(); });
}

std::vector<Tween> Tweens::TweensOf(const void* target) {
    if (!Engine::Current() || !target) return {};
    return CurrentStore().TweensOf(target);
}

bool Tweens::IsTweening(const void* target) {
    // Paused and finished tweens are in the list but do not count, so false does not mean that the
    // target has no tweens.
    for (const Tween& t : TweensOf(target))
        if (t.IsPlaying()) return true;
    return false;
}

int Tweens::KillAll(bool complete) { return Engine::Current() ? CurrentStore().KillAll(complete) : 0; }

}  // namespace engine
