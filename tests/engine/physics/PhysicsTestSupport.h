// Helpers for the physics tests: a headless engine stepped by whole physics steps, and a component that
// records the trigger contacts its object receives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

// Runs frames until the world has taken `steps` more fixed steps; `afterFrame` runs after every frame.
inline void RunSteps(engine::Engine& engine, int steps, const std::function<void()>& afterFrame = {}) {
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get();
    long long target = world.stepCount() + steps;
    while (world.stepCount() < target) {
        engine.RunFrame();
        if (afterFrame) afterFrame();
    }
}

class TriggerLog : public engine::Component {
public:
    std::vector<std::string> others;
    std::function<void(engine::Collider&)> onEnter;
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& o : others) n += o == name;
        return n;
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override {
        others.push_back(other.gameObject().name());
        if (onEnter) onEnter(other);
    }
};

// Calls a function every fixed step, before the physics step.
class EveryFixedStep : public engine::Component {
public:
    explicit EveryFixedStep(std::function<void()> fn) : fn_(std::move(fn)) {}

protected:
    void FixedUpdate() override { fn_(); }

private:
    std::function<void()> fn_;
};

}  // namespace physics_test
