/*
 * Keeps settings in fields so that they outlive a missing body, and passes most of them to the
 * Box2D body at once when there is one. Mass, forces and moves are queued instead, and the scene
 * applies them at its next step.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsScene.h"

namespace engine {

void Rigidbody::OnEnable() { PhysicsWorld::Get().scene().EnableRigidbody(*this); }

void Rigidbody::OnDisable() {
    if (scene_) scene_->DisableRigidbody(*this);
}

void Rigidbody::OnDestroy() {
    if (scene_) scene_->RemoveRigidbody(*this);
}

void Rigidbody::SetBodyType(RigidbodyType type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (scene_) scene_->RigidbodyTypeChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (!body_) return;
    body_->SetGravityScale(use ? 1.0f : 0.0f);
    if (use) body_->SetAwake(true);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the mass above zero, since AddForce divides by it for impulses.
    mass_ = std::max(mass, 1e-7f);
    massDirty_ = true;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (freeze) angularVelocity_ = 0.0f;
    if (!body_) return;
    body_->SetFixedRotation(freeze);
    // SetFixedRotation makes Box2D recompute the mass from the fixtures' densities, which loses
    // mass_, so the scene has to apply it again.
    massDirty_ = true;
}

Vector3 Rigidbody::velocity() const {
    if (!body_) return Vector3(velocity_);
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y, 0.0f};
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    velocity_ = {velocity.x, velocity.y};
    if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

Vector3 Rigidbody::angularVelocity() const {
    return {0.0f, 0.0f, body_ ? body_->GetAngularVelocity() : angularVelocity_};
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    // A frozen rotation ignores angular velocity, as Box2D would otherwise still integrate it.
    angularVelocity_ = freezeRotation_ ? 0.0f : velocity.z;
    if (body_) body_->SetAngularVelocity(angularVelocity_);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    Vector2 f{force.x, force.y};
    // All modes reduce to two sums. With mass 2, an Acceleration of 3 adds a force of 6 and an
    // Impulse of 3 adds a velocity change of 1.5. The mass is read now, so a later SetMass does
    // not rescale what is already queued.
    switch (mode) {
        case ForceMode::Force: pendingForce_ += f; break;
        case ForceMode::Acceleration: pendingForce_ += f * mass_; break;
        case ForceMode::Impulse: pendingVelocityChange_ += f / mass_; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += f; break;
    }
}

// A second call before the step replaces the first target.
void Rigidbody::MovePosition(Vector3 position) { pendingMove_ = Vector2{position.x, position.y}; }

Vector3 Rigidbody::position() const {
    Vector3 p = transform().position();
    if (!body_) return p;
    const b2Vec2& b = body_->GetPosition();
    return {b.x, b.y, p.z};
}

}  // namespace engine
