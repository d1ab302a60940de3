// A part of the engine that takes part in the frame (input, physics, tweens, rendering, the preference
// store). Systems are owned by the engine, installed with Engine::AddSystem<T>() when the engine
// is set up, reached with Engine::System<T>(), and called in the order they were installed within each step
// of the frame.
#pragma once

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Step 1: platform events into the input state.
    virtual void PollEvents() {}
    // Step 2, once per fixed step after every FixedUpdate: the physics step and its contacts.
    virtual void FixedStep(float step) { (void)step; }
    // Step 3: pointer presses and drags to the UI.
    virtual void UIEvents() {}
    // Step 5, after routines and before LateUpdate: tweens.
    virtual void Animate() {}
    // Step 6: drawing.
    virtual void Render() {}
    // Step 7, after destruction and scene loads: end-of-frame work (committing preferences).
    virtual void EndOfFrame() {}
    // When the engine shuts down, after every object has been destroyed.
    virtual void Shutdown() {}
};

} // namespace engine
