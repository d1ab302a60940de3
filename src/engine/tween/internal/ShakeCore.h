// The value core of shakes: a path of random offsets around the start value that ends on it.
// Internal to engine/tween.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/internal/TweenRecord.h"

namespace engine::tween_internal {

class ShakeCore final : public ValueCore {
public:
    ShakeCore(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
              Vector3 strength, int vibrato, float randomness, bool fadeOut);

    void Startup(bool relative) override;
    void SetupFrom(bool relative) override;
    void Apply(float progress, int increments) override;

private:
    std::function<Vector3()> getter_;
    std::function<void(Vector3)> setter_;
    std::vector<Vector3> points_;  // offsets; the first and the last are zero
    Vector3 start_{};
};

}  // namespace engine::tween_internal
