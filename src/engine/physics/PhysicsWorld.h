// The physics world of the running engine: Box2D in the x/y plane, stepped once per fixed step (0.02 s)
// after every FixedUpdate; the trigger contacts of the step are delivered right after it.
//
// Installed with engine.AddSystem<PhysicsWorld>(); reached with PhysicsWorld::Get(). Rigid bodies,
// colliders and hinge joints register themselves; the world keeps their Box2D objects in step with the
// transforms: before a step, transforms that code moved are pushed into their bodies; after it, bodies
// write their poses back.
#pragma once

#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

namespace internal {
class PhysicsScene;
}

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the running engine; a set-up fault (logic_error) when it is not installed.
    static PhysicsWorld& Get();

    // m/s², default (0, -9.81).
    Vector2 gravity() const;
    void SetGravity(Vector2 gravity);
    // Solver iterations per step, default 8 and 3.
    int velocityIterations() const { return velocityIterations_; }
    void SetVelocityIterations(int iterations);
    int positionIterations() const { return positionIterations_; }
    void SetPositionIterations(int iterations);

    // Box2D objects alive now (bodies include the colliders' own bodies), for tests and diagnostics.
    int bodyCount() const;
    int jointCount() const;
    // Fixed steps run so far.
    long long stepCount() const { return stepCount_; }

    void FixedStep(float step) override;
    void Shutdown() override;

    internal::PhysicsScene& scene() { return *scene_; }

private:
    std::unique_ptr<internal::PhysicsScene> scene_;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    long long stepCount_ = 0;
};

}  // namespace engine
