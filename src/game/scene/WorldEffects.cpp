/*
 * Animates the death effect and the boost streaks frame by frame. The death effect is a function
 * of elapsed time: enabling restarts the clock, each update redraws the whole pose through one
 * method, and disabling undoes the shake and flash. The streaks carry state between frames
 * instead, a fade level and their own positions, and are laid out again when the view's size
 * changes. Both take their variety from a fixed spread by index, so no random numbers are needed.
 */
#include "game/scene/WorldEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

using engine::Color;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kTurn = 6.2831853f;

// A fixed spread in [0, 1) for the i-th of a row of things (the golden ratio's steps never line up).
float Spread(size_t i, float salt = 0) {
    // Keeps only the fraction: i = 2 without salt gives 1.236, so 0.236. A different salt gives
    // the same index an unrelated-looking value.
    const float v = static_cast<float>(i) * 0.6180339f + salt;
    return v - std::floor(v);
}

template <typename R> void SetAlpha(R& renderer, float alpha) {
    Color c = renderer.color();
    c.a = alpha;
    renderer.SetColor(c);
}

void SetAlpha(Transform& t, float alpha) {
    if (auto* sprite = t.GetComponent<engine::SpriteRenderer>())
        SetAlpha(*sprite, alpha);
    else if (auto* shape = t.GetComponent<engine::ShapeRenderer>())
        SetAlpha(*shape, alpha);
}

} // namespace

void DeathFeedback::OnEnable() {
    elapsed_ = 0;
    if (engine::Image* image = flash.Get()) image->gameObject().SetActive(true);
    // Poses the first frame at once, because an earlier run may have left the shards far out and
    // fully faded.
    Show(0);
}

void DeathFeedback::Update() {
    elapsed_ += engine::Time::deltaTime();
    Show(elapsed_);
}

void DeathFeedback::OnDisable() {
    // The effect can be disabled mid-shake, and the holder would then keep its last offset.
    if (engine::GameObject* holder = shake.Get()) holder->transform().SetLocalPosition({});
    if (engine::Image* image = flash.Get()) image->gameObject().SetActive(false);
}

void DeathFeedback::Show(float t) {
    if (engine::Image* image = flash.Get()) {
        if (t < kFlashSeconds) {
            Color c = image->color();
            c.a = kFlashAlpha * (1.0f - t / kFlashSeconds);
            image->SetColor(c);
        } else if (image->gameObject().activeSelf()) {
            image->gameObject().SetActive(false);
        }
    }
    if (engine::GameObject* holder = shake.Get()) {
        Vector3 offset{};
        if (t < kShakeSeconds) {
            // Two unrelated wobbles dying away: the view jolts and settles.
            const float reach = kShakeReach * (1.0f - t / kShakeSeconds);
            offset = {reach * std::sin(t * 97.0f), reach * std::sin(t * 71.0f + 1.3f), 0};
        }
        holder->transform().SetLocalPosition(offset);
    }
    // Everything about the shards follows from k, capped at 1 so they hold their final pose. At t
    // = 0.3, k is 0.5, out is 0.75 and alpha is 0.75; alpha stays at 1 until k passes one third.
    const float k = std::min(t / kShardSeconds, 1.0f);
    // Out fast and slowing (ease out), falling a little, spinning, fading over the last two thirds.
    const float out = 1.0f - (1.0f - k) * (1.0f - k);
    const float alpha = std::clamp(1.5f * (1.0f - k), 0.0f, 1.0f);
    const float flying = std::min(t, kShardSeconds), fall = 2.2f * flying * flying;
    Transform* glow = burst ? &burst->transform() : nullptr;
    if (glow) {
        const float b = std::min(t / kBurstSeconds, 1.0f), grow = 0.6f + 0.9f * b;
        glow->SetLocalScale({grow, grow, 1});
        SetAlpha(*glow, 0.9f * (1.0f - b));
    }
    // The glow is left out of the count so the shards fill the whole circle; the minimum of 1
    // keeps the divisor below from being zero.
    const int shards = std::max(transform().childCount() - (glow ? 1 : 0), 1);
    size_t i = 0;
    for (Transform* shard : transform().children()) {
        if (shard == glow) continue;
        // Each shard gets an equal sector and is pushed less than half a sector onward, so
        // neighbours never swap. With 8 shards, i = 1 gives 1.278 / 8 of a turn, about 57.5
        // degrees.
        const float angle = kTurn * (static_cast<float>(i) + 0.45f * Spread(i)) / static_cast<float>(shards);
        const float reach = 0.3f + 4.0f * (0.4f + 0.6f * Spread(i, 0.37f)) * out;
        shard->SetLocalPosition(
            {std::cos(angle) * reach, std::sin(angle) * reach - fall, 0});
        shard->SetLocalEulerAngles({0, 0, static_cast<float>(i) * 37.0f + 540.0f * out});
        const float size = (0.7f + 0.6f * Spread(i, 0.61f)) * (1.0f - 0.5f * k);
        shard->SetLocalScale({size, size, 1});
        SetAlpha(*shard, alpha);
        ++i;
    }
}

void SpeedLines::Place(Transform& streak, size_t lane, float halfWidth, float halfHeight, float x) {
    const float y = halfHeight * (-0.8f + 1.6f * Spread(lane, 0.11f));
    streak.SetLocalPosition({x, y, 0});
    if (auto* shape = streak.GetComponent<engine::ShapeRenderer>())
        shape->SetSize({halfWidth * (0.3f + 0.25f * Spread(lane, 0.5f)), halfHeight * 0.012f});
}

void SpeedLines::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    const bool on = boost && boost->activeSelf();
    // A full fade takes kFadeSeconds either way, and a boost that ends halfway fades out from the
    // level reached.
    alpha_ = std::clamp(alpha_ + (on ? dt : -dt) / kFadeSeconds, 0.0f, 1.0f);
    const bool visible = alpha_ > 0;
    if (visible != shown_) {
        shown_ = visible;
        for (Transform* streak : transform().children())
            if (auto* shape = streak->GetComponent<engine::ShapeRenderer>()) shape->SetEnabled(visible);
    }
    if (!visible) return;
    engine::Camera* camera = view.Get();
    if (!camera) return;
    const float halfHeight = camera->orthographicSize(), halfWidth = halfHeight * camera->aspect();
    size_t lane = 0;
    // The laid sizes start at 0, so the first visible frame with a camera spreads the streaks over
    // the width; later only a changed view size does.
    if (halfWidth != laidHalfWidth_ || halfHeight != laidHalfHeight_) {
        laidHalfWidth_ = halfWidth, laidHalfHeight_ = halfHeight;
        for (Transform* streak : transform().children()) {
            Place(*streak, lane, halfWidth, halfHeight, halfWidth * (-1.0f + 2.0f * Spread(lane, 0.77f)));
            ++lane;
        }
    }
    // Against the flight, each lane at its own pace above the ball's speed.
    const float speed = ball ? std::max(ball->velocity().x, 0.0f) : 0.0f;
    lane = 0;
    for (Transform* streak : transform().children()) {
        auto* shape = streak->GetComponent<engine::ShapeRenderer>();
        if (!shape) continue;
        Vector3 p = streak->localPosition();
        p.x -= speed * (1.3f + 0.6f * Spread(lane, 0.23f)) * dt;
        const float half = shape->size().x * 0.5f;
        // Wraps a streak once its right end has left the view. With halfWidth 8 and half 1.5, x =
        // -9.6 becomes 9.4, keeping the 0.1 overshoot. Place is called for the lane's height and
        // size; its x of 0 is overwritten below.
        if (p.x + half < -halfWidth) {
            Place(*streak, lane, halfWidth, halfHeight, 0);
            p.x += 2.0f * (halfWidth + half);
            p.y = streak->localPosition().y;
        }
        streak->SetLocalPosition(p);
        SetAlpha(*shape, alpha_ * (0.3f + 0.25f * Spread(lane, 0.9f)));
        ++lane;
    }
}
