// What the world shows at the run's big moments, drawn by the game scene: the death (a white flash, a
// short camera shake and the ball's shards flying apart) and the boost's speed lines.
//
// Both advance by the frame's game time in their own steps, with no tween and no allocation, so a frame
// in flight costs the same with them as without.
#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Image;
class Rigidbody;
} // namespace engine

// On the ball's death effect: shown at the death, hidden when the ball is set up again. Its children are
// the shards, each flying out from the ball along its own direction, spinning, falling and fading, and the
// `burst`, a glow that swells and fades where the ball was.
class DeathFeedback final : public engine::Component {
public:
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr float kShakeSeconds = 0.25f;
    static constexpr float kShardSeconds = 0.6f;
    static constexpr float kShakeReach = 0.3f;  // world units at the shake's start
    static constexpr float kFlashAlpha = 0.85f; // the flash's first frame
    static constexpr float kBurstSeconds = 0.3f;

    // A full-screen white picture over the world; its alpha is the flash.
    engine::Ref<engine::Image> flash;
    // Between the camera's follower and its view: its local position is the shake's offset.
    engine::Ref<engine::GameObject> shake;
    // A child glow, not a shard.
    engine::Ref<engine::GameObject> burst;

    float elapsed() const { return elapsed_; }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Show(float t);
    float elapsed_ = 0;
};

// Streaks across the view while the boost runs: they fade in when `boost` is shown and out when it is
// hidden, and run against the ball's flight at more than its speed. Its children are the streaks, laid out
// in the view's coordinates (its object sits on the camera's view).
class SpeedLines final : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr size_t kStreaks = 14;

    engine::Ref<engine::GameObject> boost; // the manager's boost effect: shown while the boost runs
    engine::Ref<engine::Camera> view;
    engine::Ref<engine::Rigidbody> ball;

    // 0 hidden .. 1 fully shown.
    float alpha() const { return alpha_; }

protected:
    void LateUpdate() override;

private:
    void Place(engine::Transform& streak, size_t lane, float halfWidth, float halfHeight, float x);
    float alpha_ = 0;
    bool shown_ = true; // the streaks' renderers are on (they start on and are turned off at once)
    float laidHalfWidth_ = 0, laidHalfHeight_ = 0;
};
