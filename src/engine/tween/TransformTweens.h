// Tweens of a transform: move (world or local, all axes or one), scale, rotate and shake. Each sets the
// transform as its target, so Tweens::Kill(&transform) / Complete(&transform) reach it, and ends silently
// when the transform's object is destroyed.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace engine {

class Transform;

enum class RotateMode {
    Fast,           // to the end rotation the shortest way (never more than 180 degrees)
    FastBeyond360,  // the Euler angles themselves are tweened, so 360 turns once round
    LocalAxisAdd,   // turns by the given angles about the transform's own axes
    WorldAxisAdd,   // turns by the given angles about the world axes
};

class TransformTweens {
public:
    static Tween DOMove(Transform& transform, Vector3 endValue, float duration);
    static Tween DOMoveX(Transform& transform, float endValue, float duration);
    static Tween DOMoveY(Transform& transform, float endValue, float duration);
    static Tween DOMoveZ(Transform& transform, float endValue, float duration);
    static Tween DOLocalMove(Transform& transform, Vector3 endValue, float duration);
    static Tween DOLocalMoveX(Transform& transform, float endValue, float duration);
    static Tween DOLocalMoveY(Transform& transform, float endValue, float duration);
    static Tween DOLocalMoveZ(Transform& transform, float endValue, float duration);

    static Tween DOScale(Transform& transform, Vector3 endValue, float duration);
    static Tween DOScale(Transform& transform, float uniformEndValue, float duration);
    static Tween DOScaleX(Transform& transform, float endValue, float duration);
    static Tween DOScaleY(Transform& transform, float endValue, float duration);

    // World rotation to (or, in the axis-add modes, by) Euler angles in degrees.
    static Tween DORotate(Transform& transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween DOLocalRotate(Transform& transform, Vector3 endEuler, float duration,
                               RotateMode mode = RotateMode::Fast);

    // Shakes the local position / local scale and returns it exactly to where it was when the shake started.
    static Tween DOShakePosition(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                                 float randomness = 90.0f, bool fadeOut = true);
    static Tween DOShakePosition(Transform& transform, float duration, Vector3 strength, ShakeOptions options = {});
    static Tween DOShakeScale(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                              float randomness = 90.0f, bool fadeOut = true);
    static Tween DOShakeScale(Transform& transform, float duration, Vector3 strength, ShakeOptions options = {});
};

}  // namespace engine
