// The value core of rotation tweens, by rotate mode. Internal to engine/tween.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/internal/TweenRecord.h"

namespace engine::tween_internal {

class RotationCore final : public ValueCore {
public:
    RotationCore(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Vector3 euler,
                 RotateMode mode)
        : getter_(std::move(getter)), setter_(std::move(setter)), euler_(euler), mode_(mode) {}

    void Startup(bool relative) override;
    void SetupFrom(bool relative) override;
    void Apply(float progress, int increments) override;

private:
    std::function<Quaternion()> getter_;
    std::function<void(Quaternion)> setter_;
    Vector3 euler_;
    RotateMode mode_;
    bool fromDone_ = false;
    Quaternion start_{};
    Quaternion end_{};       // Fast
    Vector3 startEuler_{};   // FastBeyond360
    Vector3 change_{};       // FastBeyond360 and the axis-add modes: angles to turn by
};

}  // namespace engine::tween_internal
