// A hinge about the z axis that pins a point of this object's rigid body to a point of another body.
//
// `anchor` is in this object's local space, `connectedAnchor` in the connected body's. With
// autoConfigureConnectedAnchor (the default) the connected anchor is taken where the anchor is when the
// joint is made, so the bodies keep their present distance. Changing the connected body or an anchor
// re-makes the joint at the next step; SetConnectedBody(nullptr), disabling or destroying the component
// removes it. The object gets a Rigidbody if it has none. When the connected body jumps (code teleports
// it), this body is carried along by the same offset so that the hinge keeps its length.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Joint;

namespace engine {

namespace internal {
class PhysicsScene;
}

class Rigidbody;

class HingeJoint final : public Component {
public:
    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 anchor);
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector3 anchor);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool on);
    // The hinge always turns about z; another axis is reported and ignored.
    Vector3 axis() const { return axis_; }
    void SetAxis(Vector3 axis);

    // Whether the joint exists in the physics world now.
    bool isConnected() const { return joint_ != nullptr; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class internal::PhysicsScene;
    void Changed();

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_{};
    Vector3 connectedAnchor_{};
    bool autoConfigure_ = true;
    Vector3 axis_{0, 0, 1};

    internal::PhysicsScene* scene_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool dirty_ = true;  // settings changed: make the joint again from them
    // The connected anchor's world point after the last step, to tell a jump from a move.
    float lastAnchorX_ = 0, lastAnchorY_ = 0;
};

}  // namespace engine
