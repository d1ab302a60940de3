/*
 * Turns moves, scales, rotations and shakes of a transform into tweens. The public methods are
 * thin: they pick a channel, an axis or a rotation space and hand over to the helpers, which build
 * a getter and setter on the transform. Vectors and single axes go to Tweens::To and shakes to
 * Tweens::Shake, while rotations wrap their accessors in a RotationCore given straight to the
 * current tween store. Each tween gets the transform as its target, since the accessors keep only
 * a plain pointer to it.
 */
#include "engine/tween/TransformTweens.h"

#include <memory>

#include "engine/core/Transform.h"
#include "engine/tween/internal/RotationCore.h"
#include "engine/tween/internal/TweenStore.h"

namespace engine {

namespace {

// Which vector of the transform a tween drives. Each tween's getter and setter are made for their channel
// and axis, so a step reads and writes the transform without choosing among them.
enum class Channel { Position, LocalPosition, LocalScale };

template <Channel C> Vector3 Read(const Transform& t) {
    if constexpr (C == Channel::Position) return t.position();
    else if constexpr (C == Channel::LocalPosition) return t.localPosition();
    else return t.localScale();
}

template <Channel C> void Write(Transform& t, Vector3 v) {
    if constexpr (C == Channel::Position) t.SetPosition(v);
    else if constexpr (C == Channel::LocalPosition) t.SetLocalPosition(v);
    else t.SetLocalScale(v);
}

// 0 x, 1 y, 2 z.
template <int A> float& AxisOf(Vector3& v) {
    if constexpr (A == 0) return v.x;
    else if constexpr (A == 1) return v.y;
    else return v.z;
}

template <Channel C> Tween Vector(Transform& transform, Vector3 end, float duration) {
    Transform* t = &transform;
    return Tweens::To([t] { return Read<C>(*t); }, [t](Vector3 v) { Write<C>(*t, v); }, end, duration)
        .SetTarget(transform);
}

// One axis; the other axes keep whatever they hold at each step.
template <Channel C, int A> Tween Axis(Transform& transform, float end, float duration) {
    Transform* t = &transform;
    auto get = [t] {
        Vector3 v = Read<C>(*t);
        // The lambda's return type deduces to float, so this copies the component out of the local
        // v instead of returning a reference to it.
        return AxisOf<A>(v);
    };
    auto set = [t](float value) {
        // Writes go out as whole vectors, so the current one is read first: if another tween has
        // just moved y to 5, a step that sets x to 4 stores that 5 again, not an older y.
        Vector3 v = Read<C>(*t);
        AxisOf<A>(v) = value;
        Write<C>(*t, v);
    };
    return Tweens::To(get, set, end, duration).SetTarget(transform);
}

// Rotates toward Euler angles, with mode passed on to the core. One flag picks localRotation or
// rotation for both accessors, so reading and writing stay in the same space.
Tween Rotation(Transform& transform, bool local, Vector3 euler, float duration, RotateMode mode) {
    Transform* t = &transform;
    std::function<Quaternion()> get = [t, local] { return local ? t->localRotation() : t->rotation(); };
    std::function<void(Quaternion)> set = [t, local](Quaternion q) {
        if (local) t->SetLocalRotation(q);
        else t->SetRotation(q);
    };
    // The core takes over both functions and the store then takes over the core, so get, set and
    // core must not be used after their moves.
    auto core = std::make_unique<tween_internal::RotationCore>(std::move(get), std::move(set), euler, mode);
    return tween_internal::CurrentStore().CreateTweener(std::move(core), duration).SetTarget(transform);
}

template <Channel C> Tween ShakeOf(Transform& transform, float duration, Vector3 strength, ShakeOptions options) {
    Transform* t = &transform;
    return Tweens::Shake([t] { return Read<C>(*t); }, [t](Vector3 v) { Write<C>(*t, v); }, duration, strength,
                         options)
        .SetTarget(transform);
}

}  // namespace

Tween TransformTweens::DOMove(Transform& t, Vector3 end, float d) { return Vector<Channel::Position>(t, end, d); }
Tween TransformTweens::DOMoveX(Transform& t, float end, float d) { return Axis<Channel::Position, 0>(t, end, d); }
Tween TransformTweens::DOMoveY(Transform& t, float end, float d) { return Axis<Channel::Position, 1>(t, end, d); }
Tween TransformTweens::DOMoveZ(Transform& t, float end, float d) { return Axis<Channel::Position, 2>(t, end, d); }

Tween TransformTweens::DOLocalMove(Transform& t, Vector3 end, float d) {
    return Vector<Channel::LocalPosition>(t, end, d);
}
Tween TransformTweens::DOLocalMoveX(Transform& t, float end, float d) {
    return Axis<Channel::LocalPosition, 0>(t, end, d);
}
Tween TransformTweens::DOLocalMoveY(Transform& t, float end, float d) {
    return Axis<Channel::LocalPosition, 1>(t, end, d);
}
Tween TransformTweens::DOLocalMoveZ(Transform& t, float end, float d) {
    return Axis<Channel::LocalPosition, 2>(t, end, d);
}

Tween TransformTweens::DOScale(Transform& t, Vector3 end, float d) { return Vector<Channel::LocalScale>(t, end, d); }
Tween TransformTweens::DOScale(Transform& t, float end, float d) {
    // One number gives a uniform scale: an end of 2 drives the scale to (2, 2, 2).
    return Vector<Channel::LocalScale>(t, {end, end, end}, d);
}
Tween TransformTweens::DOScaleX(Transform& t, float end, float d) { return Axis<Channel::LocalScale, 0>(t, end, d); }
Tween TransformTweens::DOScaleY(Transform& t, float end, float d) { return Axis<Channel::LocalScale, 1>(t, end, d); }

Tween TransformTweens::DORotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return Rotation(t, false, euler, d, mode);
}
Tween TransformTweens::DOLocalRotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return Rotation(t, true, euler, d, mode);
}

// Works on the local position, unlike DOMove, so the shake is relative to the parent. The single
// strength serves x and y while z gets none: 3 becomes (3, 3, 0).
Tween TransformTweens::DOShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                                       bool fadeOut) {
    return ShakeOf<Channel::LocalPosition>(t, d, {strength, strength, 0.0f}, {vibrato, randomness, fadeOut});
}
// Takes a strength for each axis, so z can shake here too.
Tween TransformTweens::DOShakePosition(Transform& t, float d, Vector3 strength, ShakeOptions options) {
    return ShakeOf<Channel::LocalPosition>(t, d, strength, options);
}
Tween TransformTweens::DOShakeScale(Transform& t, float d, float strength, int vibrato, float randomness,
                                    bool fadeOut) {
    // Scale follows the same rule as position: z gets zero strength, and shaking it needs the
    // vector overload.
    return ShakeOf<Channel::LocalScale>(t, d, {strength, strength, 0.0f}, {vibrato, randomness, fadeOut});
}
Tween TransformTweens::DOShakeScale(Transform& t, float d, Vector3 strength, ShakeOptions options) {
    return ShakeOf<Channel::LocalScale>(t, d, strength, options);
}

}  // namespace engine
