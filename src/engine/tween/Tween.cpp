/*
 * Carries out calls on a tween handle by looking up its record in the store anew each time, so no
 * record pointer outlives a call. Queries fall back to zero, false or null when the lookup fails.
 * Settings write the record or swap its functions through the store, then return the same handle.
 * Playback control, delay, loops and auto-kill are refused for a tween inside a sequence.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/tween/internal/TweenStore.h"

namespace engine {

using tween_internal::Callback;
using tween_internal::kNone;
using tween_internal::TweenRecord;
using tween_internal::TweenStore;

namespace {

struct Found {
    TweenStore* store = nullptr;
    TweenRecord* record = nullptr;
    explicit operator bool() const { return record != nullptr; }
};

Found Find(const Tween& t) {
    Found f;
    f.store = TweenStore::Of(t);
    if (f.store) f.record = f.store->Resolve(t);
    return f;
}

// Control of a nested tween goes through its sequence.
bool TopLevel(const Found& f, const char* what) {
    // An inert handle is turned away silently; only a live nested tween gets the warning. Callers
    // may use f.record whenever this returns true.
    if (!f) return false;
    if (f.record->parent != kNone) {
        Debug::LogWarning(std::string("Tween::") + what + " on a tween inside a sequence; control the sequence");
        return false;
    }
    return true;
}

// An empty function becomes a null Callback, not a pointer to an empty function, so a setter given
// one hands the store null.
Callback Wrap(std::function<void()> fn) {
    return fn ? std::make_shared<const std::function<void()>>(std::move(fn)) : nullptr;
}

}  // namespace

bool Tween::IsActive() const { return static_cast<bool>(Find(*this)); }

bool Tween::IsPlaying() const {
    Found f = Find(*this);
    return f && f.record->playing && !f.record->complete;
}

bool Tween::IsComplete() const {
    Found f = Find(*this);
    return f && f.record->complete;
}

float Tween::Elapsed(bool includeLoops) const {
    Found f = Find(*this);
    if (!f) return 0.0f;
    // Endless tweens move whole loops out of elapsed into loopOffset, so they are added back:
    // offset 3, duration 2 and elapsed 0.5 give 6.5 seconds.
    if (includeLoops) return f.record->elapsed + static_cast<float>(f.record->loopOffset) * f.record->duration;
    int loop;
    float position;
    TweenStore::Locate(*f.record, f.record->elapsed, loop, position);
    return position;
}

float Tween::Duration(bool includeLoops) const {
    Found f = Find(*this);
    if (!f) return 0.0f;
    return includeLoops ? f.record->FullDuration() : f.record->duration;
}

int Tween::CompletedLoops() const {
    Found f = Find(*this);
    // A zero duration cannot be divided by, so such a tween counts all its loops once complete and
    // none before.
    if (!f || f.record->duration <= 0.0f) return f && f.record->complete ? f.record->loops : 0;
    int loops = static_cast<int>(f.record->elapsed / f.record->duration) + f.record->loopOffset;
    // Elapsed 5 with duration 2 truncates to 2 loops, and the cap holds a finite tween to its set
    // count. Endless tweens skip it because min would pick their -1.
    return f.record->Endless() ? loops : std::min(loops, f.record->loops);
}

int Tween::Loops() const {
    Found f = Find(*this);
    return f ? f.record->loops : 0;
}

float Tween::Delay() const {
    Found f = Find(*this);
    return f ? f.record->delay : 0.0f;
}

bool Tween::IsSequenced() const {
    Found f = Find(*this);
    return f && f.record->parent != kNone;
}

const void* Tween::Target() const {
    Found f = Find(*this);
    return f ? f.record->target : nullptr;
}

// ---- settings ----

Tween Tween::SetEase(Ease ease) const {
    if (Found f = Find(*this)) {
        f.record->ease = ease;
        // Drops any custom function so that the preset counts. Replace keeps the old function
        // alive until the outermost running callback returns.
        f.store->Replace(f.record->customEase, {});
    }
    return *this;
}

Tween Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
    if (Found f = Find(*this)) {
        f.record->ease = ease;
        f.store->Replace(f.record->customEase, {});
        // One argument serves as both overshoot and amplitude. The overload that takes only an
        // ease leaves these parameters as they were.
        f.record->easeParams.overshoot = overshootOrAmplitude;
        f.record->easeParams.amplitude = overshootOrAmplitude;
        f.record->easeParams.period = period;
    }
    return *this;
}

Tween Tween::SetEase(EaseFunction ease) const {
    if (Found f = Find(*this)) {
        f.store->Replace(f.record->customEase, ease ? std::make_shared<const EaseFunction>(std::move(ease))
                                                    : tween_internal::CustomEase{});
    }
    return *this;
}

Tween Tween::SetEase(const AnimationCurve& curve) const {
    if (curve.empty()) return SetEase(Ease::Unset);
    return SetEase(EaseFunction([curve](float t) { return curve.EvaluateNormalized(t); }));
}

Tween Tween::SetDelay(float seconds) const {
    Found f = Find(*this);
    if (!TopLevel(f, "SetDelay")) return *this;
    // Refused only when the delay has run out and the tween has started; while it still waits, the
    // new delay replaces the old one.
    if (f.record->delayDone && f.record->started) {
        Debug::LogWarning("Tween::SetDelay after the tween started; ignored");
        return *this;
    }
    f.record->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    Found f = Find(*this);
    if (!TopLevel(f, "SetLoops")) return *this;
    // Any negative count is stored as -1, the one endless value: -5 becomes -1, 0 becomes 1 and 3
    // stays 3.
    f.record->loops = count < 0 ? -1 : std::max(count, 1);
    f.record->loopType = type;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    Found f = Find(*this);
    if (!f) return *this;
    // ValueCore takes the flag as an argument of Startup and SetupFrom, so changing it after
    // either would not move an end value already worked out.
    if (f.record->started || f.record->isFrom) {
        Debug::LogWarning("Tween::SetRelative after the tween started (or after From); ignored");
        return *this;
    }
    f.record->relative = relative;
    return *this;
}

Tween Tween::From(bool relative) const {
    // Find has just resolved this handle, so the bare index, which carries no generation, names
    // the right record.
    if (Found f = Find(*this)) f.store->From(index_, relative);
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    Found f = Find(*this);
    if (TopLevel(f, "SetAutoKill")) f.record->autoKill = autoKill;
    return *this;
}

Tween Tween::SetUpdate(bool unscaledTime) const {
    if (Found f = Find(*this)) f.record->unscaled = unscaledTime;
    return *this;
}

Tween Tween::SetTarget(const void* id) const {
    // Only the id changes: a lifetime given earlier still decides when the tween ends silently.
    if (Found f = Find(*this)) f.record->target = id;
    return *this;
}

Tween Tween::SetTargetWithLife(const void* id, std::shared_ptr<ObjectLife> life) const {
    if (Found f = Find(*this)) {
        f.record->target = id;
        f.record->life = std::move(life);
    }
    return *this;
}

Tween Tween::SetLife(std::shared_ptr<ObjectLife> life) const {
    if (Found f = Find(*this)) f.record->life = std::move(life);
    return *this;
}

// ---- callbacks ----

Tween Tween::OnStart(std::function<void()> callback) const {
    if (Found f = Find(*this)) f.store->Replace(f.record->onStart, Wrap(std::move(callback)));
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (Found f = Find(*this)) f.store->Replace(f.record->onUpdate, Wrap(std::move(callback)));
    return *this;
}

Tween Tween::OnStepComplete(std::function<void()> callback) const {
    if (Found f = Find(*this)) f.store->Replace(f.record->onStepComplete, Wrap(std::move(callback)));
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (Found f = Find(*this)) f.store->Replace(f.record->onComplete, Wrap(std::move(callback)));
    return *this;
}

Tween Tween::OnComplete(SharedCallback callback) const {
    if (Found f = Find(*this)) f.store->Replace(f.record->onComplete, std::move(callback));
    return *this;
}

Tween Tween::OnKill(std::function<void()> callback) const {
    if (Found f = Find(*this)) f.store->Replace(f.record->onKill, Wrap(std::move(callback)));
    return *this;
}

// ---- control ----

void Tween::Play() const {
    Found f = Find(*this);
    // Sets the flag only. A complete tween stays complete and IsPlaying still answers false;
    // Restart is the way to run it again.
    if (TopLevel(f, "Play")) f.record->playing = true;
}

void Tween::Pause() const {
    Found f = Find(*this);
    if (TopLevel(f, "Pause")) f.record->playing = false;
}

void Tween::TogglePause() const {
    Found f = Find(*this);
    if (TopLevel(f, "TogglePause")) f.record->playing = !f.record->playing;
}

void Tween::Restart(bool includeDelay) const {
    Found f = Find(*this);
    // The last argument is the playing state to leave the tween in: true here, false for Rewind.
    if (TopLevel(f, "Restart")) f.store->Restart(index_, includeDelay, true);
}

void Tween::Rewind(bool includeDelay) const {
    Found f = Find(*this);
    if (TopLevel(f, "Rewind")) f.store->Restart(index_, includeDelay, false);
}

void Tween::Complete() const {
    Found f = Find(*this);
    if (TopLevel(f, "Complete")) f.store->Complete(index_);
}

void Tween::Kill(bool complete) const {
    Found f = Find(*this);
    if (TopLevel(f, "Kill")) f.store->Kill(index_, complete);
}

}  // namespace engine
