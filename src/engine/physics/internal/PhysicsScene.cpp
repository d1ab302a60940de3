#include "engine/physics/internal/PhysicsScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentSteps.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace engine::internal {

namespace {

constexpr float kMinExtent = 0.005f;  // Box2D's linear slop: smaller shapes degenerate
constexpr float kShapeTolerance = 1e-5f;
// Rotational inertia per kg of a body without shapes (a solid disc of radius 0.5 m), so that a hinged
// body without colliders still swings.
constexpr float kBareInertiaPerKg = 0.125f;

float WrapAngle(float a) {
    if (a == 0.0f) return a;  // what remainder gives for either zero, without the call
    return std::remainder(a, 2.0f * b2_pi);
}

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

template <typename T>
void EraseOne(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The nearest rigid body with a body on the collider's object or its ancestors.
Rigidbody* FindOwner(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

// A fixture's shape in its body's frame. `frameOf` is the transform whose pose `frame` is: when that is the
// collider's own, its angle is not worked out from the rotation a second time.
struct LocalShape {
    float x = 0, y = 0, angle = 0, w = 0, h = 0;  // circles: w is the radius
};

LocalShape ShapeIn(const Collider& c, const ColliderGeometry& g, const PlanePose& frame, const Transform& frameOf) {
    const Transform& t = c.transform();
    Vector3 scale = t.lossyScale();
    Vector3 center = t.TransformPoint(g.center);
    float dx = center.x - frame.x, dy = center.y - frame.y;
    // Most frames are not turned: cos and sin of either zero are 1 and that zero, to the bit.
    const bool level = frame.angle == 0.0f;
    float cs = level ? 1.0f : std::cos(frame.angle), sn = level ? frame.angle : std::sin(frame.angle);
    LocalShape s;
    s.x = cs * dx + sn * dy;
    s.y = -sn * dx + cs * dy;
    if (g.kind == ColliderGeometry::Kind::Box) {
        s.angle = WrapAngle((&frameOf == &t ? frame.angle : PoseOf(t).angle) - frame.angle);
        s.w = std::max(std::fabs(g.size.x * scale.x) * 0.5f, kMinExtent);
        s.h = std::max(std::fabs(g.size.y * scale.y) * 0.5f, kMinExtent);
    } else {
        s.w = std::max(std::fabs(g.radius) * std::max(std::fabs(scale.x), std::fabs(scale.y)), kMinExtent);
    }
    return s;
}

// The tolerance is absolute up to 1 and grows with the value beyond that: 1e-5 at 0.5, 1e-3 at
// 100. Rounding in the world-to-frame conversion therefore does not cause rebuilds.
bool Near(float a, float b) { return std::fabs(a - b) <= kShapeTolerance * std::max(1.0f, std::fabs(a)); }

}  // namespace

PlanePose PoseOf(const Transform& transform) {
    Vector3 p = transform.position();
    float angle = transform.rotation().eulerZ() * Mathf::Deg2Rad;
    return {p.x, p.y, angle};
}

PhysicsScene::PhysicsScene() : world_(b2Vec2(0.0f, -9.81f)) {
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
}

PhysicsScene::~PhysicsScene() {
    // The components outlive nothing of ours, but unhook them in case one is still registered.
    for (Rigidbody* rb : rigidbodies_) rb->body_ = nullptr, rb->scene_ = nullptr;
    for (Collider* c : colliders_) {
        c->fixture_ = nullptr, c->ownBody_ = nullptr, c->scene_ = nullptr;
        c->transform().SetChangeFeed(nullptr);
    }
    for (HingeJoint* h : hinges_) h->joint_ = nullptr, h->scene_ = nullptr;
}

// ---- registration ----

void PhysicsScene::EnableRigidbody(Rigidbody& rb) {
    // Disabling leaves the entry in the list and removal erases it, so enabling again must not add
    // a second one.
    if (std::find(rigidbodies_.begin(), rigidbodies_.end(), &rb) == rigidbodies_.end()) rigidbodies_.push_back(&rb);
    rb.scene_ = this;
    if (rb.body_) {
        // A disabled body keeps its fixtures and settings, so switching it on is enough. If the
        // transform moved meanwhile, its version no longer matches and the next sync places the
        // body.
        rb.body_->SetEnabled(true);
        return;
    }
    PlanePose pose = PoseOf(rb.transform());
    b2BodyDef def;
    def.type = rb.bodyType_ == RigidbodyType::Dynamic     ? b2_dynamicBody
               : rb.bodyType_ == RigidbodyType::Kinematic ? b2_kinematicBody
                                                          : b2_staticBody;
    def.position.Set(pose.x, pose.y);
    def.angle = pose.angle;
    def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
    def.angularVelocity = rb.angularVelocity_;
    def.linearDamping = rb.drag_;
    def.gravityScale = rb.useGravity_ ? 1.0f : 0.0f;
    def.fixedRotation = rb.freezeRotation_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_.CreateBody(&def);
    // Recording the pose and version the body was made from keeps the first sync from taking them
    // for a move by code.
    rb.syncedVersion_ = rb.transform().version();
    rb.lastX_ = pose.x, rb.lastY_ = pose.y, rb.lastAngle_ = pose.angle;
    rb.massDirty_ = true;
    // Colliders below this object may sit on static bodies of their own or on an ancestor's body,
    // so each active one has to look for its owner again.
    attachAll_ = true;
}

void PhysicsScene::DisableRigidbody(Rigidbody& rb) {
    if (rb.body_) rb.body_->SetEnabled(false);
}

void PhysicsScene::RemoveRigidbody(Rigidbody& rb) {
    if (rb.body_) {
        // The links are cut before the body is destroyed, because Box2D frees the fixtures with it
        // and a later ReleaseFixture would touch freed memory. A trigger with a body of its own
        // keeps its fixture until it is attached again.
        for (Collider* c : colliders_) {
            if (c->attached_ != &rb) continue;
            if (!c->ownBody_) c->fixture_ = nullptr;  // goes with the body
            c->attached_ = nullptr;
            c->needsAttach_ = c->isActiveAndEnabled();
        }
        DestroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    EraseOne(rigidbodies_, &rb);
    rb.scene_ = nullptr;
    attachAll_ = true;
}

void PhysicsScene::RigidbodyTypeChanged(Rigidbody& rb) {
    if (!rb.body_) return;
    rb.body_->SetType(rb.bodyType_ == RigidbodyType::Dynamic     ? b2_dynamicBody
                      : rb.bodyType_ == RigidbodyType::Kinematic ? b2_kinematicBody
                                                                 : b2_staticBody);
    // SetType makes Box2D recompute the mass from densities, so mass_ must be applied again.
    // Attachments are checked too, since a trigger needs its own sensor body just while its rigid
    // body is kinematic.
    rb.massDirty_ = true;
    attachAll_ = true;
}

void PhysicsScene::EnableCollider(Collider& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) {
        c.index_ = colliders_.size();
        colliders_.push_back(&c);
        // Room made here so that a step allocates nothing (a watched transform is on the list at most once).
        const size_t room = 2 * colliders_.size();
        if (moved_.capacity() < room) moved_.reserve(room);
        if (taking_.capacity() < room) taking_.reserve(room);
        if (toSync_.capacity() < colliders_.size()) toSync_.reserve(room);
        Collider*& last = onTransform_[&c.transform()];
        c.nextOnTransform_ = last;
        last = &c;
    }
    c.scene_ = this;
    c.transform().SetChangeFeed(&moved_);
    c.needsAttach_ = true;
    attachSome_ = true;
}

void PhysicsScene::DisableCollider(Collider& c) {
    c.needsAttach_ = false;
    // A body of its own can be switched off and kept for a cheap re-enable. A fixture on a rigid
    // body must be taken out, because disabling that body would switch off its other shapes as
    // well.
    if (c.ownBody_) {
        c.ownBody_->SetEnabled(false);
    } else {
        ReleaseFixture(c);
    }
}

void PhysicsScene::RemoveCollider(Collider& c) {
    ReleaseFixture(c);
    auto at = std::find(colliders_.begin(), colliders_.end(), &c);
    if (at != colliders_.end()) {
        at = colliders_.erase(at);
        for (; at != colliders_.end(); ++at) --(*at)->index_;
    }
    if (c.scene_ == this) {
        auto on = onTransform_.find(&c.transform());
        if (on != onTransform_.end()) {
            Collider** link = &on->second;
            while (*link && *link != &c) link = &(*link)->nextOnTransform_;
            if (*link) *link = c.nextOnTransform_;
            if (!on->second) {
                onTransform_.erase(on);
                c.transform().SetChangeFeed(nullptr);
            }
        }
    }
    c.nextOnTransform_ = nullptr;
    c.scene_ = nullptr;
}

void PhysicsScene::ColliderChanged(Collider& c) {
    c.shapeDirty_ = true;
    // A disabled collider keeps just the dirty flag; EnableCollider queues it later and Attach
    // then sees the change.
    if (c.isActiveAndEnabled()) {
        c.needsAttach_ = true;
        attachSome_ = true;
    }
}

void PhysicsScene::EnableHinge(HingeJoint& h) {
    if (std::find(hinges_.begin(), hinges_.end(), &h) == hinges_.end()) hinges_.push_back(&h);
    h.scene_ = this;
}

void PhysicsScene::DisableHinge(HingeJoint& h) { DestroyJoint(h); }

void PhysicsScene::RemoveHinge(HingeJoint& h) {
    DestroyJoint(h);
    EraseOne(hinges_, &h);
    h.scene_ = nullptr;
}

// ---- fixtures ----

void PhysicsScene::ResolveAttachments() {
    // attachAll_ is spread into the colliders' own flags, so one loop serves both cases, and a
    // step with neither flag set skips the walk.
    if (attachAll_) {
        for (Collider* c : colliders_)
            if (c->isActiveAndEnabled()) c->needsAttach_ = true;
        attachAll_ = false;
        attachSome_ = true;
    }
    if (!attachSome_) return;
    attachSome_ = false;
    for (Collider* c : colliders_)
        if (c->needsAttach_) Attach(*c);
}

// The rigid body whose Box2D body a collider belongs to now; null while that body does not exist yet (it
// attaches when it does).
Rigidbody* PhysicsScene::OwnerWithBody(const Collider& c) {
    Rigidbody* rb = FindOwner(c);
    // A nearest rigid body without a Box2D body is not passed over for one higher up. The collider
    // counts as unowned and Attach gives it a static body, until EnableRigidbody creates the
    // missing body and sets attachAll_.
    return rb && rb->body_ ? rb : nullptr;
}

void PhysicsScene::Attach(Collider& c) {
    c.needsAttach_ = false;
    Rigidbody* rb = OwnerWithBody(c);
    // Only a kinematic body's trigger needs the stand-in; everything else lives on its rigid body's body, or
    // on a static body of its own when it has no rigid body.
    bool sensorBody = rb && rb->bodyType_ == RigidbodyType::Kinematic && c.isTrigger_;
    bool onRb = rb && !sensorBody;
    bool unchanged = !c.shapeDirty_ && c.fixture_ && c.attached_ == rb &&
                     (onRb ? c.ownBody_ == nullptr : (c.ownBody_ && c.ownBodyIsSensor_ == sensorBody));
    if (unchanged) {
        if (c.ownBody_ && !c.ownBody_->IsEnabled()) {
            c.ownBody_->SetEnabled(true);
            c.syncedVersion_ = ~uint64_t{0};  // place it where the transform is now
        }
        return;
    }
    ReleaseFixture(c);
    c.attached_ = rb;
    c.shapeDirty_ = false;
    c.syncedVersion_ = c.transform().version();
    if (onRb) {
        BuildFixture(c, *rb->body_, PoseOf(rb->transform()), rb->transform());
        return;
    }
    PlanePose pose = PoseOf(c.transform());
    b2BodyDef def;
    def.type = sensorBody ? b2_dynamicBody : b2_staticBody;
    def.position.Set(pose.x, pose.y);
    def.angle = pose.angle;
    if (sensorBody) {
        def.gravityScale = 0.0f;
        def.allowSleep = false;
        def.fixedRotation = true;
    }
    c.ownBody_ = world_.CreateBody(&def);
    c.ownBodyIsSensor_ = sensorBody;
    if (sensorBody) sensors_.push_back(&c);
    BuildFixture(c, *c.ownBody_, pose, c.transform());
}

void PhysicsScene::ReleaseFixture(Collider& c) {
    if (c.ownBody_) {
        DestroyBody(c.ownBody_);  // takes the fixture with it
        c.ownBody_ = nullptr;
        if (c.ownBodyIsSensor_) EraseOne(sensors_, &c);
        c.ownBodyIsSensor_ = false;
    } else if (c.fixture_ && c.attached_ && c.attached_->body_) {
        c.attached_->body_->DestroyFixture(c.fixture_);
        c.attached_->massDirty_ = true;
    }
    c.fixture_ = nullptr;
    c.attached_ = nullptr;
}

void PhysicsScene::BuildFixture(Collider& c, b2Body& body, const PlanePose& frame, const Transform& frameOf) {
    ColliderGeometry g = c.Geometry();
    LocalShape s = ShapeIn(c, g, frame, frameOf);
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (g.kind == ColliderGeometry::Kind::Box) {
        box.SetAsBox(s.w, s.h, b2Vec2(s.x, s.y), s.angle);
        def.shape = &box;
    } else {
        circle.m_p.Set(s.x, s.y);
        circle.m_radius = s.w;
        def.shape = &circle;
    }
    def.isSensor = c.isTrigger_;
    def.density = c.isTrigger_ ? 0.0f : 1.0f;  // triggers add no mass
    def.friction = 0.6f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = body.CreateFixture(&def);
    c.builtX_ = s.x, c.builtY_ = s.y, c.builtAngle_ = s.angle, c.builtW_ = s.w, c.builtH_ = s.h;
    if (c.attached_ && &body == c.attached_->body_) c.attached_->massDirty_ = true;
}

bool PhysicsScene::ShapeMoved(const Collider& c, const PlanePose& frame, const Transform& frameOf) const {
    ColliderGeometry g = c.Geometry();
    LocalShape s = ShapeIn(c, g, frame, frameOf);
    return !Near(s.x, c.builtX_) || !Near(s.y, c.builtY_) || !Near(s.angle, c.builtAngle_) ||
           !Near(s.w, c.builtW_) || !Near(s.h, c.builtH_);
}

// ---- the step ----

// The colliders on the object of `t` that this scene keeps, into found_.
void PhysicsScene::CollidersOf(const Transform& t) {
    found_.clear();
    auto on = onTransform_.find(&t);
    if (on == onTransform_.end()) return;
    for (Collider* c = on->second; c; c = c->nextOnTransform_)
        if (!c->IsDestroyed()) found_.push_back(c);
}

// Only the colliders whose transforms reported a change are looked at, in the order they came, so that
// Box2D sees the same moves in the same order whichever transform moved first.
void PhysicsScene::SyncColliders() {
    for (Collider* c : sensors_) {
        c->ownBody_->SetLinearVelocity(b2Vec2_zero);
        c->ownBody_->SetAngularVelocity(0.0f);
    }
    taking_.swap(moved_);
    toSync_.clear();
    for (Transform* t : taking_) {
        t->TakeChange();
        t->version();  // read, so that its next change marks it again
        CollidersOf(*t);
        for (Collider* c : found_) {
            if (c->queued_ || !c->fixture_) continue;
            c->queued_ = true;
            toSync_.push_back(c);
        }
    }
    taking_.clear();
    std::sort(toSync_.begin(), toSync_.end(), [](const Collider* a, const Collider* b) { return a->index_ < b->index_; });
    for (Collider* c : toSync_) {
        c->queued_ = false;
        SyncCollider(*c);
    }
}

void PhysicsScene::SyncCollider(Collider& collider) {
    Collider* c = &collider;
    // The stamp changes whenever the world pose may have: compared, never counted with.
    uint64_t version = c->transform().version();
    if (version == c->syncedVersion_) return;
    if (OwnerWithBody(*c) != c->attached_) {
        // Re-parented onto another rigid body, or away from one.
        Attach(*c);
        return;
    }
    c->syncedVersion_ = version;
    b2Body* body = c->ownBody_ ? c->ownBody_ : c->attached_->body_;
    PlanePose frame;
    const Transform& frameOf = c->ownBody_ ? c->transform() : c->attached_->transform();
    if (c->ownBody_) {
        frame = PoseOf(frameOf);
        const b2Vec2& p = body->GetPosition();
        if (p.x != frame.x || p.y != frame.y || body->GetAngle() != frame.angle)
            body->SetTransform(b2Vec2(frame.x, frame.y), frame.angle);
    } else {
        frame = PoseOf(frameOf);
    }
    if (ShapeMoved(*c, frame, frameOf)) {
        body->DestroyFixture(c->fixture_);
        c->fixture_ = nullptr;
        BuildFixture(*c, *body, frame, frameOf);
    }
}

// Scales the mass Box2D derives from the shapes to mass_, and the inertia by the same factor,
// keeping the centre of mass. A 2 x 3 box has mass 6 at density 1; with mass_ 12, k is 2 and the
// inertia doubles.
void PhysicsScene::ApplyMass(Rigidbody& rb) {
    rb.massDirty_ = false;
    b2Body* body = rb.body_;
    if (body->GetType() != b2_dynamicBody) return;
    bool shaped = false;
    // Triggers have density 0, so a body with nothing but triggers counts as having no shapes.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) shaped = shaped || f->GetDensity() > 0.0f;
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    if (shaped && md.mass > 0.0f) {
        float k = rb.mass_ / md.mass;
        md.mass = rb.mass_;
        md.I *= k;
    } else {
        md.mass = rb.mass_;
        md.center.SetZero();
        md.I = kBareInertiaPerKg * rb.mass_;
    }
    body->SetMassData(&md);
}

void PhysicsScene::SyncRigidbodies(float step) {
    for (Rigidbody* rb : rigidbodies_) {
        b2Body* body = rb->body_;
        // A disabled body is skipped whole, so forces and moves queued meanwhile wait until it is
        // enabled again.
        if (!body || !body->IsEnabled()) continue;
        if (rb->massDirty_) ApplyMass(*rb);
        uint64_t version = rb->transform().version();
        if (version != rb->syncedVersion_ || rb->pendingMove_) {
            PlanePose held = PoseOf(rb->transform());
            PlanePose target = held;
            if (rb->pendingMove_) {
                target.x = rb->pendingMove_->x;
                target.y = rb->pendingMove_->y;
                rb->pendingMove_.reset();
            }
            rb->syncedVersion_ = version;
            // The transform's own pose is stored here, not the target. After a MovePosition,
            // WriteBack then sees a difference and moves the transform; after a move by code it
            // sees none and leaves the transform alone.
            rb->lastX_ = held.x, rb->lastY_ = held.y, rb->lastAngle_ = held.angle;
            const b2Vec2 p = body->GetPosition();
            float dx = target.x - p.x, dy = target.y - p.y;
            float da = WrapAngle(target.angle - body->GetAngle());
            if (dx != 0 || dy != 0 || da != 0) {
                // Only the distance decides between travelling and jumping; within it, a turn of
                // any size is spread over the step.
                if (body->GetType() == b2_kinematicBody && dx * dx + dy * dy <= kJumpDistance * kJumpDistance) {
                    // Travel there during the step, so that hinged bodies are carried by the motion.
                    rb->driven_ = true;
                    rb->driveX_ = target.x, rb->driveY_ = target.y, rb->driveAngle_ = target.angle;
                    const b2Vec2 v = body->GetLinearVelocity();
                    rb->savedVx_ = v.x, rb->savedVy_ = v.y, rb->savedW_ = body->GetAngularVelocity();
                    // The velocity is chosen to cover the gap in exactly one step: 0.1 m in 0.02 s
                    // needs 5 m/s. WriteBack puts the saved velocity back afterwards.
                    body->SetLinearVelocity(b2Vec2(dx / step, dy / step));
                    body->SetAngularVelocity(da / step);
                } else {
                    body->SetTransform(b2Vec2(target.x, target.y), target.angle);
                    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
                }
            }
        }
        if (body->GetType() != b2_dynamicBody) {
            // Forces do not move these bodies, and keeping the sums would release them all at once
            // if the body became dynamic later.
            rb->pendingForce_ = {};
            rb->pendingVelocityChange_ = {};
            continue;
        }
        if (rb->pendingForce_.x != 0 || rb->pendingForce_.y != 0) {
            // The solver turns the force into velocity over the step: 10 N on 2 kg for 0.02 s adds
            // 0.1 m/s. The velocity change below is added in full, whatever the step.
            body->ApplyForceToCenter(b2Vec2(rb->pendingForce_.x, rb->pendingForce_.y), true);
            rb->pendingForce_ = {};
        }
        if (rb->pendingVelocityChange_.x != 0 || rb->pendingVelocityChange_.y != 0) {
            b2Vec2 v = body->GetLinearVelocity();
            body->SetLinearVelocity(v + b2Vec2(rb->pendingVelocityChange_.x, rb->pendingVelocityChange_.y));
            body->SetAwake(true);
            rb->pendingVelocityChange_ = {};
        }
    }
}

void PhysicsScene::SyncHinges() {
    for (HingeJoint* h : hinges_) {
        if (!h->isActiveAndEnabled()) continue;
        Rigidbody* a = h->GetComponent<Rigidbody>();
        Rigidbody* b = h->connectedBody_.Get();
        // Box2D does not allow a joint from a body to itself, hence a != b. When an end is missing
        // the joint goes, and DestroyJoint leaves the hinge dirty, so it is made again once both
        // ends exist.
        bool valid = a && a->body_ && b && b->body_ && a != b;
        if (!valid) {
            DestroyJoint(*h);
            continue;
        }
        if (h->joint_ && (h->joint_->GetBodyA() != a->body_ || h->joint_->GetBodyB() != b->body_)) h->dirty_ = true;
        if (h->dirty_ || !h->joint_) {
            MakeJoint(*h, *a, *b);
            continue;
        }
        b2Vec2 anchor = h->joint_->GetAnchorB();
        // A kinematic body that travels during the step has not moved yet, so just a body placed
        // by SetTransform shows a jump here. With the anchor last at (1, 0) and now at (21, 0),
        // the jump is (20, 0).
        b2Vec2 jump(anchor.x - h->lastAnchorX_, anchor.y - h->lastAnchorY_);
        if (jump.LengthSquared() > kJumpDistance * kJumpDistance) {
            // Carry this body by the same offset and make the joint afresh: Box2D does not recover from a
            // violation this large.
            b2Body* body = a->body_;
            body->SetTransform(body->GetPosition() + jump, body->GetAngle());
            body->SetAwake(true);
            // The existing local anchors and reference angle are reused. MakeJoint would compute
            // them from the transforms, and this object's transform stays at the old place until
            // WriteBack.
            RemakeJoint(*h);
        }
    }
}

void PhysicsScene::MakeJoint(HingeJoint& h, Rigidbody& a, Rigidbody& b) {
    // DestroyJoint may set dirty_, so the flag is cleared after it; the other way round the joint
    // would be made again at each step.
    DestroyJoint(h);
    h.dirty_ = false;
    Vector3 worldA = h.transform().TransformPoint(h.anchor_);
    // The result is stored, so connectedAnchor() reports it, and it replaces any value set by hand
    // while auto-configure is on.
    if (h.autoConfigure_) h.connectedAnchor_ = b.transform().InverseTransformPoint(worldA);
    Vector3 worldB = b.transform().TransformPoint(h.connectedAnchor_);
    b2RevoluteJointDef def;
    def.bodyA = a.body_;
    def.bodyB = b.body_;
    def.localAnchorA = a.body_->GetLocalPoint(b2Vec2(worldA.x, worldA.y));
    def.localAnchorB = b.body_->GetLocalPoint(b2Vec2(worldB.x, worldB.y));
    // The present angle between the bodies counts as the joint's zero.
    def.referenceAngle = b.body_->GetAngle() - a.body_->GetAngle();
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&h);
    h.joint_ = world_.CreateJoint(&def);
    // Without this the next sync would compare against an old point and could take the difference
    // for a jump.
    h.lastAnchorX_ = worldB.x, h.lastAnchorY_ = worldB.y;
    a.body_->SetAwake(true);
}

void PhysicsScene::RemakeJoint(HingeJoint& h) {
    auto* old = static_cast<b2RevoluteJoint*>(h.joint_);
    b2RevoluteJointDef def;
    def.bodyA = old->GetBodyA();
    def.bodyB = old->GetBodyB();
    def.localAnchorA = old->GetLocalAnchorA();
    def.localAnchorB = old->GetLocalAnchorB();
    def.referenceAngle = old->GetReferenceAngle();
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&h);
    world_.DestroyJoint(old);
    h.joint_ = world_.CreateJoint(&def);
    b2Vec2 anchor = h.joint_->GetAnchorB();
    h.lastAnchorX_ = anchor.x, h.lastAnchorY_ = anchor.y;
}

void PhysicsScene::DestroyJoint(HingeJoint& h) {
    if (!h.joint_) return;
    world_.DestroyJoint(h.joint_);
    h.joint_ = nullptr;
    h.dirty_ = true;
}

void PhysicsScene::DestroyBody(b2Body* body) {
    // Joints first, so that no hinge keeps a joint that Box2D would free with the body.
    for (HingeJoint* h : hinges_)
        if (h->joint_ && (h->joint_->GetBodyA() == body || h->joint_->GetBodyB() == body)) DestroyJoint(*h);
    world_.DestroyBody(body);
}

void PhysicsScene::WriteBack() {
    for (Rigidbody* rb : rigidbodies_) {
        b2Body* body = rb->body_;
        if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        if (rb->driven_) {
            rb->driven_ = false;
            body->SetTransform(b2Vec2(rb->driveX_, rb->driveY_), rb->driveAngle_);
            body->SetLinearVelocity(b2Vec2(rb->savedVx_, rb->savedVy_));
            body->SetAngularVelocity(rb->savedW_);
        }
        const b2Vec2 p = body->GetPosition();
        float angle = body->GetAngle();
        bool moved = p.x != rb->lastX_ || p.y != rb->lastY_;
        bool turned = angle != rb->lastAngle_;
        if (!moved && !turned) continue;
        Transform& t = rb->transform();
        const size_t reported = moved_.size();
        if (moved) t.SetPosition({p.x, p.y, t.position().z});
        if (turned) {
            Vector3 e = t.rotation().eulerAngles();
            t.SetRotation(Quaternion::Euler(e.x, e.y, angle * Mathf::Rad2Deg));
        }
        rb->lastX_ = p.x, rb->lastY_ = p.y, rb->lastAngle_ = angle;
        rb->syncedVersion_ = t.version();
        // The shapes on this body moved with it; those on bodies of their own follow at the next step. The
        // transforms the write moved are the ones it reported.
        for (size_t i = reported; i < moved_.size(); ++i) {
            uint64_t version = moved_[i]->version();
            CollidersOf(*moved_[i]);
            for (Collider* c : found_)
                if (c->attached_ == rb && !c->ownBody_) c->syncedVersion_ = version;
        }
    }
    for (HingeJoint* h : hinges_) {
        if (!h->joint_) continue;
        b2Vec2 anchor = h->joint_->GetAnchorB();
        h->lastAnchorX_ = anchor.x, h->lastAnchorY_ = anchor.y;
    }
}

bool PhysicsScene::Step(float step, int velocityIterations, int positionIterations) {
    if (delivering_) {
        Debug::LogError("PhysicsWorld: a step was asked for from inside OnTriggerEnter; ignored (the engine "
                        "steps the world itself each fixed step)");
        return false;
    }
    ResolveAttachments();
    SyncColliders();
    SyncRigidbodies(step);
    SyncHinges();
    contacts_.clear();
    world_.Step(step, velocityIterations, positionIterations);
    WriteBack();
    DeliverContacts();
    return true;
}

// ---- contacts ----

void PhysicsScene::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    // Box2D locks the world while it steps, so handlers that create or destroy bodies cannot run
    // here. The pair is kept for DeliverContacts, as Refs that are resolved again there.
    contacts_.push_back({Ref<Collider>(ColliderOf(fa)), Ref<Collider>(ColliderOf(fb))});
}

bool PhysicsScene::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const Collider* a = ColliderOf(fa);
    const Collider* b = ColliderOf(fb);
    // Shapes of one rigid body never meet, including a kinematic body's trigger, which sits on
    // another Box2D body but has the same attached_. Two colliders without a rigid body pass this
    // test, but both are on static bodies, which Box2D does not pair.
    return !(a->attached_ && a->attached_ == b->attached_);
}

namespace {

// The object's components as they are now: a handler may add or remove some. `recipients` is the scene's
// list, kept between deliveries (no step runs while one is under way).
void DeliverTo(GameObject& object, Collider& other, std::vector<Component*>& recipients) {
    recipients.clear();
    object.GetComponents(recipients);
    for (Component* component : recipients) ComponentSteps::TriggerEnter(*component, other);
}

// The collider's object, then its rigid body's object if that is another one.
void DeliverToSide(Collider& self, Collider& other, std::vector<Component*>& recipients) {
    GameObject& object = self.gameObject();
    DeliverTo(object, other, recipients);
    Rigidbody* rb = self.attachedRigidbody();
    // When the rigid body is on the collider's own object, its components were just called and
    // must not be called twice.
    if (rb && &rb->gameObject() != &object && !rb->gameObject().IsDestroyed())
        DeliverTo(rb->gameObject(), other, recipients);
}

}  // namespace

void PhysicsScene::DeliverContacts() {
    // Handlers may create, disable, re-parent and destroy objects and colliders: the walk is over the
    // step's own list, which nothing else touches, and each side is looked up again after user code ran.
    delivering_ = true;
    delivered_.swap(contacts_);
    // Whatever leaves a handler, the next step starts with an empty list and may run.
    struct Done {
        PhysicsScene& scene;
        ~Done() {
            scene.delivered_.clear(); // keeps its capacity for the next step
            scene.delivering_ = false;
        }
    } done{*this};
    for (const TriggerContact& contact : delivered_) {
        Collider* a = contact.a.Get();
        Collider* b = contact.b.Get();
        if (!a || !b || a->gameObject().IsDestroyed() || b->gameObject().IsDestroyed()) continue;
        DeliverToSide(*a, *b, recipients_);
        a = contact.a.Get();
        b = contact.b.Get();
        // If the first side's handlers destroyed either object, the second side is not told of the
        // contact.
        if (!a || !b || a->gameObject().IsDestroyed() || b->gameObject().IsDestroyed()) continue;
        DeliverToSide(*b, *a, recipients_);
    }
}

}  // namespace engine::internal
