/*
 * Fronts the physics scene for the rest of the engine: holds the solver settings, answers queries
 * from the Box2D world and counts steps.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/internal/PhysicsScene.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : scene_(std::make_unique<internal::PhysicsScene>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() { return Engine::Require().System<PhysicsWorld>(); }

Vector2 PhysicsWorld::gravity() const {
    b2Vec2 g = scene_->world().GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 gravity) {
    b2World& world = scene_->world();
    world.SetGravity(b2Vec2(gravity.x, gravity.y));
    // Box2D does not integrate sleeping bodies, so a resting body would ignore the new gravity
    // until something else woke it.
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
}

void PhysicsWorld::SetVelocityIterations(int iterations) { velocityIterations_ = std::max(iterations, 1); }

void PhysicsWorld::SetPositionIterations(int iterations) { positionIterations_ = std::max(iterations, 1); }

int PhysicsWorld::bodyCount() const { return scene_->world().GetBodyCount(); }

int PhysicsWorld::jointCount() const { return scene_->world().GetJointCount(); }

void PhysicsWorld::FixedStep(float step) {
    // Step returns false when it is asked for while trigger contacts are being delivered; such a
    // call is not counted.
    if (scene_->Step(step, velocityIterations_, positionIterations_)) ++stepCount_;
}

void PhysicsWorld::Shutdown() {}

}  // namespace engine
