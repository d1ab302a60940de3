/*
 * Delivers a trigger hit to a component and turns what its handler throws into a log entry, so the
 * exception never reaches the caller.
 */
#include "engine/core/ComponentSteps.h"

#include "engine/core/Component.h"
#include "engine/core/Debug.h"

namespace engine {

void ComponentSteps::TriggerEnter(Component& component, Collider& other) {
    if (!component.isActiveAndEnabled()) return;
    try {
        component.OnTriggerEnter(other);
    } catch (const std::exception& e) {
        Debug::LogException("GameObject '" + component.name() + "' OnTriggerEnter", e);
    } catch (...) {
        // Not a std::exception, so there is no what() to add.
        Debug::LogError("Exception in GameObject '" + component.name() + "' OnTriggerEnter: unknown exception");
    }
}

} // namespace engine
