/*
 * Passes a collider's enabling, disabling, destruction and setting changes to the physics scene,
 * which owns the Box2D side.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsScene.h"

namespace engine {

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

// Before the first enable there is no scene, so the flag alone remembers the change until Attach
// reads it. With a scene, ColliderChanged sets the same flag and queues the collider too.
void Collider::ShapeChanged() {
    if (scene_) {
        scene_->ColliderChanged(*this);
    } else {
        shapeDirty_ = true;
    }
}

void Collider::OnEnable() { PhysicsWorld::Get().scene().EnableCollider(*this); }

void Collider::OnDisable() {
    if (scene_) scene_->DisableCollider(*this);
}

void Collider::OnDestroy() {
    if (scene_) scene_->RemoveCollider(*this);
}

}  // namespace engine
