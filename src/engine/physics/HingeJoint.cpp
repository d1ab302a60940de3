/*
 * Stores hinge settings and marks them dirty; the scene makes the joint during its next step, so
 * several setters in a row cost one rebuild.
 */
#include "engine/physics/HingeJoint.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsScene.h"

namespace engine {

void HingeJoint::Awake() {
    if (!GetComponent<Rigidbody>()) gameObject().AddComponent<Rigidbody>();
}

void HingeJoint::OnEnable() {
    PhysicsWorld::Get().scene().EnableHinge(*this);
    dirty_ = true;
}

void HingeJoint::OnDisable() {
    if (scene_) scene_->DisableHinge(*this);
}

void HingeJoint::OnDestroy() {
    if (scene_) scene_->RemoveHinge(*this);
}

void HingeJoint::Changed() { dirty_ = true; }

void HingeJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    Changed();
    // The joint goes at once, so isConnected() is already false when this returns.
    if (!body && scene_) scene_->DisableHinge(*this);
}

void HingeJoint::SetAnchor(Vector3 anchor) {
    anchor_ = anchor;
    Changed();
}

void HingeJoint::SetConnectedAnchor(Vector3 anchor) {
    connectedAnchor_ = anchor;
    Changed();
}

void HingeJoint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    Changed();
}

void HingeJoint::SetAxis(Vector3 axis) {
    axis_ = axis;
    Vector3 n = axis.normalized();
    // Normalising makes the test depend on direction, not length: (0, 0, 5) passes, while (0, 1,
    // 1) has n.y near 0.71 and warns. The axis is stored either way.
    if (std::fabs(n.x) > 1e-4f || std::fabs(n.y) > 1e-4f)
        Debug::LogWarning("HingeJoint on '" + name() + "': the physics plane is x/y, so the hinge turns about z; axis " +
                          axis.ToString() + " is ignored");
}

}  // namespace engine
