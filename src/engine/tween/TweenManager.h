// The engine system that owns and advances every tween of the running engine.
//
// The frame loop calls Animate() after the routines and before LateUpdate; it advances each playing tween
// by the frame's game time (or unscaled time for tweens set with SetUpdate(true)). Tweens created before
// that point of the frame advance in it; tweens created during the advance (from a callback) first
// advance in the next frame. Callbacks may create, kill and complete tweens freely.
//
// Installed with engine.AddSystem<TweenManager>(); reached with TweenManager::Get().
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace tween_internal {
class TweenStore;
}

// What a new tween starts with.
struct TweenDefaults {
    Ease ease = Ease::OutQuad;             // the ease of tweens that set none (Ease::Unset)
    bool autoKill = true;                  // finished tweens are killed
};

class TweenManager final : public EngineSystem {
public:
    TweenManager();
    ~TweenManager() override;

    // The running engine's manager; a set-up fault (logic_error) when it is not installed.
    static TweenManager& Get();

    TweenDefaults& defaults();

    void Animate() override;
    // Kills every tween silently: the engine's objects are gone by now.
    void Shutdown() override;

    // Advances every playing tween: deltaTime for game-time tweens, unscaledDeltaTime for the others.
    void Advance(float deltaTime, float unscaledDeltaTime);
    // Tweens and sequences that are alive and not inside a sequence.
    int ActiveCount() const;
    // Kills every tween (completing first when asked); returns how many were killed.
    int KillAll(bool complete = false);

    // Room made up front for `tweens` tweens and sequences alive at once, of which up to `floats` tween a
    // float, up to `vectors` a Vector3 (moves and scales) and up to `colors` a Color: play that stays within
    // it allocates no record, list or value core.
    void Reserve(int tweens, int floats = 0, int vectors = 0, int colors = 0);

    tween_internal::TweenStore& store() { return *store_; }

private:
    std::unique_ptr<tween_internal::TweenStore> store_;
};

}  // namespace engine
