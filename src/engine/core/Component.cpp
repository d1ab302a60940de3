/*
 * Passes a component's requests on to the engine of its object, and holds the empty base versions
 * of the frame steps. The calls go through gameObject_, which is null until Engine::Attach sets
 * it, so a derived constructor must not use them.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() {
    // Whoever kept LifeOf() shares this record beyond the component's own memory and reads there
    // that it is gone.
    life_->alive = false;
}

const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    gameObject_->engine().SetComponentEnabled(*this, enabled);
}

// The base step does nothing: the component leaves that step's list, which is compacted before the next walk.
void Component::LeaveBaseStep(Step step) {
    // Only the bit is cleared (kUpdate turns 0b1111 into 0b1101): RunComponentStep may be walking
    // the list by index, and an erase would shift its entries.
    LeaveStep(step);
    gameObject_->engine().stepListsDirty_ = true;
}

void Component::FixedUpdate() {
    LeaveBaseStep(kFixedUpdate);
}
void Component::Update() {
    LeaveBaseStep(kUpdate);
}
void Component::LateUpdate() {
    LeaveBaseStep(kLateUpdate);
}
void Component::OnGUI() {
    LeaveBaseStep(kOnGUI);
}

Coroutine Component::StartCoroutine(Routine routine) {
    if (!gameObject_->activeInHierarchy() || destroying_ || gameObject_->dying_) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
        return {};
    }
    return gameObject_->engine().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(Coroutine routine) {
    gameObject_->engine().routines().Stop(routine);
}

void Component::StopAllCoroutines() {
    gameObject_->engine().routines().StopAll(*this);
}

} // namespace engine
