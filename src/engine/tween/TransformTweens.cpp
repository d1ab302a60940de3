/*
 * Builds tweens that drive a Transform through getter and setter functions. The public methods
 * only choose a channel, an axis or a space and pass it to one of four helpers: whole vector,
 * single axis, rotation or shake. The helpers capture a bare pointer to the transform and then
 * make it the tween's target, which is what ends the tween when the transform's object goes away.
 * Vector, axis and shake tweens go through Tweens, while rotations create their own core in the
 * current store.
 */
#include "engine/tween/TransformTweens.h"

#include <memory>

#include "engine/core/Transform.h"
#include "engine/tween/internal/RotationCore.h"
#include "engine/tween/internal/TweenStore.h"

namespace engine {

namespace {

// Which vector of the transform a tween drives.
enum class Channel { Position, LocalPosition, LocalScale };

// Read and Write must cover the same channels: a tween takes its start from one and stores its
// progress with the other. A new channel needs a case in both.
Vector3 Read(const Transform& t, Channel c) {
    switch (c) {
        case Channel::Position: return t.position();
        case Channel::LocalPosition: return t.localPosition();
        case Channel::LocalScale: return t.localScale();
    }
    // Reached only by a value outside the enum.
    return {};
}

void Write(Transform& t, Channel c, Vector3 v) {
    switch (c) {
        case Channel::Position: t.SetPosition(v); break;
        case Channel::LocalPosition: t.SetLocalPosition(v); break;
        case Channel::LocalScale: t.SetLocalScale(v); break;
    }
}

Tween Vector(Transform& transform, Channel c, Vector3 end, float duration) {
    // The functions may run long after this call returns, so they copy the pointer and must not
    // capture the local variables by reference. SetTarget has to stay, as the pointer alone would
    // not notice the transform's destruction.
    Transform* t = &transform;
    return Tweens::To([t, c] { return Read(*t, c); }, [t, c](Vector3 v) { Write(*t, c, v); }, end, duration)
        .SetTarget(transform);
}

// One axis (0 x, 1 y, 2 z); the other axes keep whatever they hold at each step.
Tween Axis(Transform& transform, Channel c, int axis, float end, float duration) {
    Transform* t = &transform;
    auto get = [t, c, axis] {
        Vector3 v = Read(*t, c);
        // Any axis other than 0 or 1 means z, here and in the setter.
        return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    };
    auto set = [t, c, axis](float value) {
        // The whole vector is read again before one component is replaced. DOMoveX and DOMoveY can
        // therefore run together: if another tween has just set y to 5, an x step to 3 writes (3,
        // 5, z) and leaves y alone.
        Vector3 v = Read(*t, c);
        (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
        Write(*t, c, v);
    };
    return Tweens::To(get, set, end, duration).SetTarget(transform);
}

// `local` selects the space for both reading and writing, so the two always agree. Angles and mode
// go to the RotationCore unchanged, because their meaning depends on the mode: an end rotation in
// some, an amount to turn by in others.
Tween Rotation(Transform& transform, bool local, Vector3 euler, float duration, RotateMode mode) {
    Transform* t = &transform;
    std::function<Quaternion()> get = [t, local] { return local ? t->localRotation() : t->rotation(); };
    std::function<void(Quaternion)> set = [t, local](Quaternion q) {
        if (local) t->SetLocalRotation(q);
        else t->SetRotation(q);
    };
    // The core takes over both functions and is itself moved into the store, so nothing here may
    // use them afterwards.
    auto core = std::make_unique<tween_internal::RotationCore>(std::move(get), std::move(set), euler, mode);
    return tween_internal::CurrentStore().CreateTweener(std::move(core), duration).SetTarget(transform);
}

// There is no end value: the strength gives the size of the shake per axis, and the motion is
// built around what the getter reads.
Tween ShakeOf(Transform& transform, Channel c, float duration, Vector3 strength, ShakeOptions options) {
    Transform* t = &transform;
    return Tweens::Shake([t, c] { return Read(*t, c); }, [t, c](Vector3 v) { Write(*t, c, v); }, duration, strength,
                         options)
        .SetTarget(transform);
}

}  // namespace

// The DOMove family works on the world position, and the DOLocalMove family below on the position
// relative to the parent.
Tween TransformTweens::DOMove(Transform& t, Vector3 end, float d) { return Vector(t, Channel::Position, end, d); }
Tween TransformTweens::DOMoveX(Transform& t, float end, float d) { return Axis(t, Channel::Position, 0, end, d); }
Tween TransformTweens::DOMoveY(Transform& t, float end, float d) { return Axis(t, Channel::Position, 1, end, d); }
Tween TransformTweens::DOMoveZ(Transform& t, float end, float d) { return Axis(t, Channel::Position, 2, end, d); }

Tween TransformTweens::DOLocalMove(Transform& t, Vector3 end, float d) {
    return Vector(t, Channel::LocalPosition, end, d);
}
Tween TransformTweens::DOLocalMoveX(Transform& t, float end, float d) {
    return Axis(t, Channel::LocalPosition, 0, end, d);
}
Tween TransformTweens::DOLocalMoveY(Transform& t, float end, float d) {
    return Axis(t, Channel::LocalPosition, 1, end, d);
}
Tween TransformTweens::DOLocalMoveZ(Transform& t, float end, float d) {
    return Axis(t, Channel::LocalPosition, 2, end, d);
}

Tween TransformTweens::DOScale(Transform& t, Vector3 end, float d) { return Vector(t, Channel::LocalScale, end, d); }
// One number for all three axes: 2 becomes (2, 2, 2), z included, unlike the single-number shakes
// below.
Tween TransformTweens::DOScale(Transform& t, float end, float d) {
    return Vector(t, Channel::LocalScale, {end, end, end}, d);
}
Tween TransformTweens::DOScaleX(Transform& t, float end, float d) { return Axis(t, Channel::LocalScale, 0, end, d); }
Tween TransformTweens::DOScaleY(Transform& t, float end, float d) { return Axis(t, Channel::LocalScale, 1, end, d); }

// The flag passed to Rotation is `local`: false here for world rotation, true in DOLocalRotate.
Tween TransformTweens::DORotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return Rotation(t, false, euler, d, mode);
}
Tween TransformTweens::DOLocalRotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return Rotation(t, true, euler, d, mode);
}

// Shakes the local position, although DOMove without "Local" means the world one. A single
// strength acts on x and y only: 0.5 becomes (0.5, 0.5, 0), so depth is untouched. The options are
// filled by position, so their order must match the fields of ShakeOptions.
Tween TransformTweens::DOShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                                       bool fadeOut) {
    return ShakeOf(t, Channel::LocalPosition, d, {strength, strength, 0.0f}, {vibrato, randomness, fadeOut});
}
// The overload to use for shaking z as well, or for a different strength on each axis.
Tween TransformTweens::DOShakePosition(Transform& t, float d, Vector3 strength, ShakeOptions options) {
    return ShakeOf(t, Channel::LocalPosition, d, strength, options);
}
// The z scale stays still here too, as the strength is again spread over x and y only.
Tween TransformTweens::DOShakeScale(Transform& t, float d, float strength, int vibrato, float randomness,
                                    bool fadeOut) {
    return ShakeOf(t, Channel::LocalScale, d, {strength, strength, 0.0f}, {vibrato, randomness, fadeOut});
}
Tween TransformTweens::DOShakeScale(Transform& t, float d, Vector3 strength, ShakeOptions options) {
    return ShakeOf(t, Channel::LocalScale, d, strength, options);
}

}  // namespace engine
