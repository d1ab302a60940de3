/*
 * Tweens a rotation according to its mode, either by a slerp between two quaternions or by scaling
 * Euler angles with the progress. Startup or SetupFrom captures the start and the end or change,
 * and Apply computes each rotation from those fixed values, so errors do not build up from frame
 * to frame.
 */
#include "engine/tween/internal/RotationCore.h"

namespace engine::tween_internal {

void RotationCore::Startup(bool relative) {
    // SetupFrom has already captured everything and moved the object, so the getter no longer
    // gives the original rotation.
    if (fromDone_) return;
    start_ = getter_();
    startEuler_ = start_.eulerAngles();
    switch (mode_) {
        case RotateMode::Fast:
            end_ = relative ? start_ * Quaternion::Euler(euler_) : Quaternion::Euler(euler_);
            break;
        case RotateMode::FastBeyond360:
            // Subtracting angles keeps full turns: from 90 to 450 the change is 360, which a
            // quaternion end could not express.
            change_ = relative ? euler_ : euler_ - startEuler_;
            break;
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd:
            // These modes add by nature, so the relative flag makes no difference.
            change_ = euler_;
            break;
    }
}

void RotationCore::SetupFrom(bool relative) {
    // Start from the given rotation and turn back to the current one.
    Quaternion current = getter_();
    Vector3 currentEuler = current.eulerAngles();
    switch (mode_) {
        case RotateMode::Fast:
            start_ = relative ? current * Quaternion::Euler(euler_) : Quaternion::Euler(euler_);
            end_ = current;
            break;
        case RotateMode::FastBeyond360:
            startEuler_ = relative ? currentEuler + euler_ : euler_;
            change_ = currentEuler - startEuler_;
            // Apply works from startEuler_ in this mode; start_ is needed only for the jump at the
            // end of this method.
            start_ = Quaternion::Euler(startEuler_);
            break;
        case RotateMode::LocalAxisAdd:
            start_ = current * Quaternion::Euler(euler_);
            change_ = -euler_;
            break;
        case RotateMode::WorldAxisAdd:
            start_ = Quaternion::Euler(euler_) * current;
            change_ = -euler_;
            break;
    }
    fromDone_ = true;
    setter_(start_);
}

void RotationCore::Apply(float progress, int increments) {
    float k = static_cast<float>(increments) + progress;
    switch (mode_) {
        case RotateMode::Fast:
            // Slerp keeps to [0, 1]; overshooting eases stop at the ends.
            setter_(Quaternion::Slerp(start_, end_, progress));
            break;
        case RotateMode::FastBeyond360:
            setter_(Quaternion::Euler(startEuler_ + change_ * k));
            break;
        case RotateMode::LocalAxisAdd:
            // The turn multiplies on the right to act about the object's own axes; the world mode
            // below multiplies on the left.
            setter_(start_ * Quaternion::Euler(change_ * k));
            break;
        case RotateMode::WorldAxisAdd:
            setter_(Quaternion::Euler(change_ * k) * start_);
            break;
    }
}

}  // namespace engine::tween_internal
