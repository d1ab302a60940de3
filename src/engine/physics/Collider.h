// The base of the shapes that take part in physics: solid shapes that bodies collide with, and trigger
// volumes that only report the colliders entering them.
//
// A collider belongs to the nearest Rigidbody on its object or its ancestors and moves with it. Without
// one it is a static shape that follows its transform when code moves it. A trigger reports every other
// collider that enters it, solid or trigger, as long as at least one of the two has a rigid body (two
// colliders without rigid bodies never report each other): OnTriggerEnter is called once per entry on the
// components of both objects (and of their rigid bodies' objects), after the physics step. A collider
// re-parented onto another rigid body (or away from one) follows it from the next step.
// The shape's size follows the transform's scale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace engine {

namespace internal {
class PhysicsScene;
}

class Rigidbody;

// A collider's shape in the space of its own transform, before scale.
struct ColliderGeometry {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vector3 center{};
    Vector3 size{1, 1, 1};  // boxes
    float radius = 0.5f;    // circles
};

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // The rigid body this collider moves with, or null for a fixed collider.
    Rigidbody* attachedRigidbody() const;

protected:
    Collider() = default;
    virtual ColliderGeometry Geometry() const = 0;
    // For the shapes' setters: the shape is rebuilt at the next step.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class internal::PhysicsScene;

    bool isTrigger_ = false;

    internal::PhysicsScene* scene_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;     // a body of its own (no rigid body, or a trigger of a kinematic one)
    bool ownBodyIsSensor_ = false;  // that body is the internal dynamic body of a trigger
    Rigidbody* attached_ = nullptr; // the rigid body it moves with (null: static)
    uint64_t syncedVersion_ = 0;
    size_t index_ = 0;     // in the scene's list: colliders are synced in the order they came
    Collider* nextOnTransform_ = nullptr;  // the scene's next collider on the same transform
    bool queued_ = false;  // on the list of colliders the coming sync visits
    bool needsAttach_ = false;
    bool shapeDirty_ = true;
    // The fixture's shape as built, in its body's frame (to tell whether a move changed it).
    float builtX_ = 0, builtY_ = 0, builtAngle_ = 0, builtW_ = 0, builtH_ = 0;
};

}  // namespace engine
