// Entry points through which engine systems (physics) call the protected steps of components, with the
// same exception handling as the frame loop.
#pragma once

namespace engine {

class Collider;
class Component;

class ComponentSteps {
public:
    // OnTriggerEnter, if the component is enabled on an active object; an exception is logged.
    static void TriggerEnter(Component& component, Collider& other);
};

} // namespace engine
