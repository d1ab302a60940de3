// The Box2D side of the physics world: the b2World, the registered components and the rules that keep
// bodies, fixtures and joints in step with the objects. Only the physics library includes this header.
//
// Which body a collider's fixture lives on:
//   - without a rigid body: a static body of its own, placed with SetTransform when code moves it;
//   - a trigger of a kinematic rigid body: an internal dynamic body of its own (gravity scale 0, never
//     sleeping, velocity zeroed each step) placed at the collider's pose. Box2D only pairs fixtures when one
//     body is dynamic, and a kinematic sensor never pairs with static or kinematic bodies, so this is what
//     lets a trigger moved by code see fixed walls and pickups;
//   - otherwise its rigid body's body.
// Two colliders without rigid bodies are both static and never report each other.
// A contact filter keeps the shapes of one rigid body from reporting each other.
#pragma once

#include <box2d/box2d.h>

#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Component;
class HingeJoint;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::internal {

// A pose in the physics plane: position and angle about z (radians).
struct PlanePose {
    float x = 0, y = 0, angle = 0;
};
PlanePose PoseOf(const Transform& transform);

class PhysicsScene final : private b2ContactListener, private b2ContactFilter {
public:
    // Moves larger than this in one step are jumps: a kinematic body is then placed rather than driven,
    // and the bodies hinged to a body that jumped are carried along.
    static constexpr float kJumpDistance = 0.5f;

    PhysicsScene();
    ~PhysicsScene() override;
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    b2World& world() { return world_; }

    void EnableRigidbody(Rigidbody& rb);
    void DisableRigidbody(Rigidbody& rb);
    void RemoveRigidbody(Rigidbody& rb);
    void RigidbodyTypeChanged(Rigidbody& rb);

    void EnableCollider(Collider& c);
    void DisableCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);

    void EnableHinge(HingeJoint& h);
    void DisableHinge(HingeJoint& h);
    void RemoveHinge(HingeJoint& h);

    // Sync, step, write back, deliver the trigger contacts of the step; false (refused) from inside delivery.
    bool Step(float step, int velocityIterations, int positionIterations);

private:
    struct TriggerContact {
        Ref<Collider> a, b;
    };

    void BeginContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    void ResolveAttachments();
    static Rigidbody* OwnerWithBody(const Collider& c);
    void Attach(Collider& c);
    void ReleaseFixture(Collider& c);
    void BuildFixture(Collider& c, b2Body& body, const PlanePose& frame, const Transform& frameOf);
    bool ShapeMoved(const Collider& c, const PlanePose& frame, const Transform& frameOf) const;
    void SyncColliders();
    void CollidersOf(const Transform& t);
    void SyncCollider(Collider& c);
    void SyncRigidbodies(float step);
    void ApplyMass(Rigidbody& rb);
    void SyncHinges();
    void MakeJoint(HingeJoint& h, Rigidbody& a, Rigidbody& b);
    void RemakeJoint(HingeJoint& h);
    void DestroyJoint(HingeJoint& h);
    void DestroyBody(b2Body* body);
    void WriteBack();
    void DeliverContacts();

    b2World world_;
    std::vector<Rigidbody*> rigidbodies_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> sensors_;       // those on an internal dynamic body of their own
    std::vector<Transform*> moved_;        // colliders' transforms that changed since they were last read
    std::vector<Transform*> taking_;       // moved_ as the sync takes it
    std::vector<Collider*> found_;         // one object's colliders
    // Each registered collider's transform to the last collider registered on it; the others on it follow
    // through nextOnTransform_. A moved transform's colliders are found without asking its object.
    std::unordered_map<const Transform*, Collider*> onTransform_;
    std::vector<Collider*> toSync_;        // the colliders whose transforms changed, in list order
    std::vector<HingeJoint*> hinges_;
    std::vector<TriggerContact> contacts_;  // reported by the step under way
    std::vector<TriggerContact> delivered_; // being delivered
    std::vector<Component*> recipients_;    // the components a contact is being delivered to
    bool delivering_ = false;
    bool attachAll_ = false;  // rigid bodies came, went or changed type: every collider looks again
    bool attachSome_ = false;
};

}  // namespace engine::internal
