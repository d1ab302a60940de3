// A rigid body in the physics world: the object's transform moves with it in the x/y plane.
//
// The body follows the transform's position and rotation about z. Code that moves the transform moves the
// body at the next fixed step; after each step the body writes its pose back (z and the rotations about x
// and y stay as they are). Colliders on the object and on its children are the body's shapes. Without
// colliders the body still has its mass. Settings may be changed at any time, also before the body exists
// (the object is inactive): they apply when it is created.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

namespace internal {
class PhysicsScene;
}

enum class RigidbodyType {
    Dynamic,    // moved by forces, gravity and contacts
    Kinematic,  // moved only by code (velocity, MovePosition, the transform); pushes dynamic bodies
    Static,     // does not move by itself
};

// How AddForce interprets its vector.
enum class ForceMode {
    Force,           // N, applied over the next step
    Acceleration,    // m/s², applied over the next step whatever the mass
    Impulse,         // N·s, an immediate change of momentum
    VelocityChange,  // m/s, an immediate change of velocity whatever the mass
};

class Rigidbody final : public Component {
public:
    RigidbodyType bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType type);
    bool isKinematic() const { return bodyType_ == RigidbodyType::Kinematic; }
    void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType::Kinematic : RigidbodyType::Dynamic); }

    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Linear drag: each step the velocity is scaled by 1 / (1 + step x drag). Default 0.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    // kg, default 1. The shapes' sizes do not change it.
    float mass() const { return mass_; }
    void SetMass(float mass);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    // m/s in the x/y plane (z is always 0).
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    // Radians per second about z (as the z component).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);

    // Forces, accelerations, impulses and velocity changes add up until the next step (z is ignored).
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Moves the body to this world position at the next step; a kinematic body travels there during the
    // step (so that joints and contacts see the motion), other bodies are placed there.
    void MovePosition(Vector3 position);

    // The body's world position (the transform's z) as of the last step or code move.
    Vector3 position() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class internal::PhysicsScene;

    RigidbodyType bodyType_ = RigidbodyType::Dynamic;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float mass_ = 1.0f;
    bool freezeRotation_ = false;
    // Kept while there is no body, and handed to it when it is created.
    Vector2 velocity_{};
    float angularVelocity_ = 0.0f;

    // Waiting for the next step.
    Vector2 pendingForce_{};
    Vector2 pendingVelocityChange_{};
    std::optional<Vector2> pendingMove_;

    internal::PhysicsScene* scene_ = nullptr;
    b2Body* body_ = nullptr;
    uint64_t syncedVersion_ = 0;  // the transform version the body last matched
    float lastX_ = 0, lastY_ = 0, lastAngle_ = 0;
    bool massDirty_ = true;
    // A kinematic move by velocity during the coming step: where it ends, and the velocity to restore.
    bool driven_ = false;
    float driveX_ = 0, driveY_ = 0, driveAngle_ = 0;
    float savedVx_ = 0, savedVy_ = 0, savedW_ = 0;
};

}  // namespace engine
