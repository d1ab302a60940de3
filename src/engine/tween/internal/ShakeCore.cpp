/*
 * Lays out a list of random offsets once, at construction, beginning and ending at zero, and plays
 * it back as straight lines between them around the value read at the start. Startup or SetupFrom
 * has to fill start_ before Apply adds an offset to it.
 */
#include "engine/tween/internal/ShakeCore.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine::tween_internal {

ShakeCore::ShakeCore(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                     Vector3 strength, int vibrato, float randomness, bool fadeOut)
    : getter_(std::move(getter)), setter_(std::move(setter)) {
    // Two segments at least, so one swing lies between the zero ends: vibrato 10 over 0.5 s gives
    // 5.
    const int segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    points_.reserve(static_cast<size_t>(segments) + 1);
    points_.push_back(Vector3::zero());
    float angle = Random::Range(0.0f, 360.0f);
    for (int k = 1; k < segments; ++k) {
        // Fading over 5 segments scales the swings by 0.8, 0.6, 0.4 and 0.2.
        float scale = fadeOut ? static_cast<float>(segments - k) / static_cast<float>(segments) : 1.0f;
        float radians = angle * Mathf::Deg2Rad;
        Vector3 offset{std::cos(radians) * strength.x * scale, std::sin(radians) * strength.y * scale, 0.0f};
        if (strength.z != 0.0f) offset.z = std::sin(Random::Range(0.0f, 360.0f) * Mathf::Deg2Rad) * strength.z * scale;
        points_.push_back(offset);
        // Swing back to roughly the opposite side.
        angle = std::fmod(angle + 180.0f + Random::Range(-randomness, randomness), 360.0f);
    }
    points_.push_back(Vector3::zero());
}

void ShakeCore::Startup(bool) { start_ = getter_(); }

void ShakeCore::SetupFrom(bool) { start_ = getter_(); }

void ShakeCore::Apply(float progress, int) {
    const int segments = static_cast<int>(points_.size()) - 1;
    float u = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(segments);
    // Progress 1 would index past the last point; capped, f becomes 1 and lands on it.
    int k = std::min(static_cast<int>(u), segments - 1);
    float f = u - static_cast<float>(k);
    setter_(start_ + Vector3::LerpUnclamped(points_[k], points_[k + 1], f));
}

}  // namespace engine::tween_internal
