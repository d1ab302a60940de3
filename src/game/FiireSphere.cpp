/*
 * Moves a ball that swings on a hinge from pillar to pillar, steered by the pointer. In Update a
 * press picks an anchor and WaitLine starts a countdown; when it runs out, ChangeCircleDot hangs
 * the ball on the anchor, holding pushes it along its arc, and lifting goes through Release into
 * free flight. The anchor in temp and the flags isWait, isCnt and isShoot carry this from frame to
 * frame. The map's signal places the ball through SetStart, touching a wall leads to Die, and
 * ResetGame and ResetFireSphere bring the ball back through SetStart.
 */
#include "game/FiireSphere.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/TransformTweens.h"
#include "game/EffectSphere.h"
#include "game/FllowSphere.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"
#include "game/PillarItem.h"

using engine::Vector3;

namespace {
// The rotation about z that makes the local up direction point along `dir` (x, y).
engine::Quaternion UpAlong(Vector3 dir) {
    // atan2 measures from the x axis, while local up already stands at 90 degrees: a target
    // straight above gives 90 - 90 = 0, one to the right gives -90.
    float angle = std::atan2(dir.y, dir.x) * engine::Mathf::Rad2Deg - 90.0f;
    return engine::Quaternion::Euler(0, 0, angle);
}
// Local right lies at angle 0, so nothing is subtracted here.
engine::Quaternion RightAlong(Vector3 dir) {
    return engine::Quaternion::Euler(0, 0, std::atan2(dir.y, dir.x) * engine::Mathf::Rad2Deg);
}
} // namespace

void FiireSphere::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
    thisRig = GetComponent<engine::Rigidbody>();
    if (orbitraGameMgr && orbitraGameMgr->mapCon)
        mapReady_ = orbitraGameMgr->mapCon->mapRady.Connect(this, &FiireSphere::SetStart);
}

void FiireSphere::OnDestroy() {
    // Ends the subscription made in Awake, so that the map cannot call SetStart on a ball that is
    // gone.
    mapReady_.Disconnect();
}

void FiireSphere::Start() {
    if (!orbitraGameMgr) return;
    if (engine::LineRenderer* line = orbitraGameMgr->lr.Get()) {
        // Point 0 is the ball's end and point 1 the anchor's; the code that draws or resets the
        // line writes both.
        line->SetPositionCount(2);
        line->SetSortingLayerName("Default");
    }
}

// Looked up on each call and not cached, because CancelGrab destroys the joint and the next grab
// adds one.
engine::HingeJoint* FiireSphere::Joint() const {
    return GetComponent<engine::HingeJoint>();
}

// Compares x alone, so height does not matter; of two equally near pillars the earlier in the list
// wins.
PillarItem* FiireSphere::GetMinValue() const {
    if (!orbitraGameMgr || !orbitraGameMgr->mapCon) return nullptr;
    const float x = transform().position().x;
    PillarItem* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (auto& ref : orbitraGameMgr->mapCon->pillarItems) {
        PillarItem* p = ref.Get();
        if (!p) continue;
        float d = std::fabs(p->transform().position().x - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// Takes the sibling after the nearest pillar, so sibling order has to be the order of travel. With
// pillars at x 0, 5 and 10, a ball at 4 is nearest to 5 and gets 10, though it has not passed 5
// yet.
PillarItem* FiireSphere::GetForwardPill() const {
    PillarItem* nearest = GetMinValue();
    if (!nearest) return nullptr;
    engine::Transform* parent = nearest->transform().parent();
    if (!parent) return nullptr;
    int next = nearest->transform().GetSiblingIndex() + 1;
    // The last pillar of the row has none after it.
    engine::Transform* t = next < parent->childCount() ? parent->GetChild(next) : nullptr;
    return t ? t->GetComponent<PillarItem>() : nullptr;
}

// Afterwards the ball's right axis lies across the line, along the arc of the swing. The pushes
// and velocities set along right() rely on this.
void FiireSphere::TurnUpTowards(Vector3 target) {
    Vector3 dir = target - transform().position();
    transform().SetRotation(UpAlong(dir));
}

void FiireSphere::SetStart() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    PillarItem* nearest = GetMinValue();
    if (!mgr || !nearest || !thisRig) return;
    Vector3 start = nearest->rePos ? nearest->rePos->transform().position() : nearest->transform().position();
    transform().SetPosition(start);
    if (mgr->mainCamera) mgr->mainCamera->transform().SetPosition({start.x, 0, 0});
    if (dieEffect) dieEffect->SetActive(false);
    thisRig->SetDrag(mgr->sphereDrag);
    // Looked up after the move, because the search starts from the ball's current position.
    PillarItem* forward = GetForwardPill();
    temp = forward ? forward->hold : engine::Ref<engine::GameObject>();
    if (temp) {
        TurnUpTowards(temp->transform().position());
        ChangeCircleDot(*temp);
    }
    thisRig->SetVelocity(transform().right() * (mgr->addforce * 0.5f));
    isCnt = true;
    isShoot = true;
    thisRig->SetUseGravity(true);
    if (fllowSphere && fllowSphere->go) fllowSphere->go->gameObject().SetActive(true);
}

// Expects `pos` two levels below its pillar. Without a pillar there the dot stays where it is, but
// the joint is still made.
void FiireSphere::ChangeCircleDot(engine::GameObject& pos) {
    engine::Transform* parent = pos.transform().parent();
    engine::Transform* pillarT = parent ? parent->parent() : nullptr;
    PillarItem* pillar = pillarT ? pillarT->GetComponent<PillarItem>() : nullptr;
    if (dragPoint && pillar && pillar->linePos) {
        dragPoint->SetActive(true);
        dragPoint->transform().SetParent(&pillar->linePos->transform(), false);
        dragPoint->transform().SetLocalPosition({});
        dragPoint->transform().SetLocalScale(Vector3::one());
    }
    pos.SetActive(true);
    engine::HingeJoint* joint = Joint();
    if (!joint) joint = &gameObject().AddComponent<engine::HingeJoint>();
    joint->SetConnectedBody(pos.GetComponent<engine::Rigidbody>());
    // The anchor is stored in the ball's own space, so the ball must be placed and turned before
    // this call. The z axis below keeps the swing in the x-y plane.
    joint->SetAnchor(transform().InverseTransformPoint(pos.transform().position()));
    joint->SetAxis({0, 0, 1});
}

void FiireSphere::CancelGrab() {
    if (dragPoint) dragPoint->SetActive(false);
    if (lineEndPos) lineEndPos->transform().SetLocalPosition({});
    if (temp) temp->SetActive(false);
    if (engine::HingeJoint* joint = Joint()) engine::Destroy(joint);
}

void FiireSphere::WaitLine() {
    isWait = true;
    float d = temp ? Vector3::Distance(transform().position(), temp->transform().position()) : 0.0f;
    // At distance 8 and lineSpeed 0.2 the catch comes after 8 * 0.2 * 0.25 = 0.4 s. Needs the
    // manager, which Update has checked.
    time = d * orbitraGameMgr->lineSpeed * 0.25f;
}

void FiireSphere::DrawLine(engine::GameObject& endPos) {
    engine::LineRenderer* line = orbitraGameMgr->lr.Get();
    if (!line || !lineEndPos) return;
    if (fllowSphere) line->SetPosition(0, fllowSphere->transform().position());
    Vector3 from = lineEndPos->transform().position(), to = endPos.transform().position();
    float f = orbitraGameMgr->lineSpeed;
    // Each call covers the share f of what is left: with f = 0.2, 10 units become 8, then 6.4.
    // CancelGrab puts the tip back for the next throw.
    lineEndPos->transform().SetPosition({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, to.z});
    line->SetPosition(1, lineEndPos->transform().position());
}

void FiireSphere::RestLine() {
    engine::LineRenderer* line = orbitraGameMgr ? orbitraGameMgr->lr.Get() : nullptr;
    if (!line) return;
    line->gameObject().SetActive(false);
    Vector3 p = fllowSphere ? fllowSphere->transform().position() : transform().position();
    // Both ends meet, so a line shown again does not start with the stretch of the last grab.
    line->SetPosition(0, p);
    line->SetPosition(1, p);
}

// Also runs on every frame of a boost, so it has to work when nothing is held.
void FiireSphere::Release(float drag) {
    thisRig->SetDrag(drag);
    isWait = false;
    isShoot = false;
    RestLine();
    isCnt = false;
    CancelGrab();
    // Cleared last, since CancelGrab needs it to hide the anchor.
    temp = nullptr;
}

// Constant beyond 4 units, growing towards the anchor within them. With addforce 10 and
// coefficient 4, distance 5 gives 10, 4 gives 10 and 2 gives 20.
float FiireSphere::HoldForce(float d) const {
    const OrbitraGameMgr& mgr = *orbitraGameMgr;
    if (d > 4) return mgr.addforce;
    // Right at the anchor the near force would have no bound.
    return mgr.addforce * mgr.forceRangeCoefficient / std::max(d, kMinForceDistance);
}

void FiireSphere::Update() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (isDie || !mgr || !thisRig) return;
    engine::Rigidbody& rig = *thisRig;
    // A boost drops the line and skips input, turning and the speed cap. Gravity stays off
    // afterwards until a lift that follows a press, or SetStart, turns it on.
    if (mgr->isCanUseSkill) {
        rig.SetUseGravity(false);
        Release(0);
        return;
    }
    if (mgr->setOver) {
        if (engine::Input::GetMouseButtonDown(0)) {
            stepIndex = 1;
            rig.SetUseGravity(false);
            rig.SetDrag(0);
            mgr->ChangeView(3);
            // After SetStart the ball already hangs on an anchor, and the first press keeps that
            // one.
            if (!temp) {
                PillarItem* forward = GetForwardPill();
                temp = forward ? forward->hold : engine::Ref<engine::GameObject>();
            }
            if (mgr->lr) mgr->lr->gameObject().SetActive(true);
            mgr->cameraFoll = true;
            isShoot = true;
            mgr->PlayAudio(OrbitraGameMgr::ThrowAudio);
            WaitLine();
        }
        // Die sets stepIndex to 0, so a pointer held through a death and lifted after the restart
        // does not drop the grab SetStart made.
        if (engine::Input::GetMouseButtonUp(0) && stepIndex == 1) {
            rig.SetUseGravity(true);
            Release(mgr->sphereDrag);
        }
        if (engine::Input::GetMouseButton(0) && isCnt && stepIndex == 1 && temp) {
            float d = Vector3::Distance(transform().position(), temp->transform().position());
            rig.AddForce(transform().right() * HoldForce(d));
        }
    }
    if (isCnt) {
        engine::Transform* parent = temp ? temp->transform().parent() : nullptr;
        PillarItem* pillar =
            parent && parent->parent() ? parent->parent()->GetComponent<PillarItem>() : nullptr;
        if (pillar) {
            pillar->ShrinkLine();
            if (engine::LineRenderer* line = mgr->lr.Get()) {
                if (fllowSphere) line->SetPosition(0, fllowSphere->transform().position());
                if (pillar->linePos) line->SetPosition(1, pillar->linePos->transform().position());
            }
        }
    } else {
        Vector3 v = rig.velocity();
        // Below a speed of 0.0001 the direction means nothing, and the ball keeps its rotation.
        if (v.sqrMagnitude() > 1e-8f) transform().SetRotation(RightAlong(v));
        if (temp && isShoot) DrawLine(*temp);
    }
    if (isWait && temp) {
        time -= engine::Time::deltaTime();
        if (time <= 0) {
            TurnUpTowards(temp->transform().position());
            // Keeps the speed but turns it across the line, so the hinge takes over without a
            // jerk: a ball below its anchor at speed 6 goes on at 6 towards +x. The turn above
            // must come first.
            rig.SetVelocity(transform().right() * rig.velocity().magnitude());
            ChangeCircleDot(*temp);
            mgr->PlayAudio(OrbitraGameMgr::CatchAudio);
            isCnt = true;
            isWait = false;
            rig.SetUseGravity(false);
            rig.SetDrag(0);
        }
    }
    const float cap = mgr->MaxSpeed();
    // In flight the ball was turned along its velocity above, so the cap changes the speed and not
    // the heading.
    if (rig.velocity().magnitude() > cap) rig.SetVelocity(transform().right() * cap);
}

void FiireSphere::OnTriggerFun(engine::Collider& other) {
    // The isDie check keeps a second wall contact from saving the score and counting the death
    // again.
    if (other.gameObject().name() == "Wall" && !isDie) Die();
}

void FiireSphere::Die() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    stepIndex = 0;
    if (mgr) mgr->PlayAudio(OrbitraGameMgr::DieAudio);
    if (mgr && mgr->VibrationOn()) engine::Haptics::Play(engine::HapticPattern::Failure);
    if (dieEffect) {
        dieEffect->transform().SetPosition(transform().position());
        dieEffect->SetActive(true);
    }
    if (fllowSphere && fllowSphere->go) fllowSphere->go->gameObject().SetActive(false);
    if (thisRig) thisRig->SetVelocity({});
    isDie = true;
    isWait = false;
    RestLine();
    isCnt = false;
    isShoot = false;
    if (thisRig) thisRig->SetUseGravity(false);
    CancelGrab();
    // The ball is already at rest by now, with or without a manager; only score, camera, view and
    // death count need one.
    if (!mgr) return;
    mgr->SaveScore();
    mgr->cameraFoll = false;
    mgr->ChangeView(1);
    mgr->DieCount();
}

void FiireSphere::ResetGame() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!isDie || !mgr) return;
    mgr->cameraFoll = true;
    PillarItem* nearest = GetMinValue();
    if (!nearest || !nearest->rePos) return;
    engine::Ref<FiireSphere> self(this);
    engine::Ref<engine::GameObject> target = nearest->rePos;
    // isDie stays true during this second, so Update ignores the pointer and walls on the way do
    // not count. Ball or pillar may be destroyed meanwhile, hence the Refs.
    engine::TransformTweens::DOMove(transform(), target->transform().position(), 1.0f)
        .OnComplete([self, target] {
            FiireSphere* ball = self.Get();
            if (!ball || !target) return;
            ball->transform().SetPosition(target->transform().position());
            if (ball->thisRig) ball->thisRig->SetVelocity({});
            ball->transform().SetRotation(engine::Quaternion::identity());
            // The follower starts on the ball: lerping from the death point would drag it through walls.
            if (ball->fllowSphere) ball->fllowSphere->transform().SetPosition(ball->transform().position());
            ball->SetStart();
            ball->isDie = false;
            if (ball->orbitraGameMgr && ball->orbitraGameMgr->lr)
                ball->orbitraGameMgr->lr->gameObject().SetActive(true);
        });
}

void FiireSphere::ResetFireSphere() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (lineEndPos) lineEndPos->transform().SetLocalPosition({});
    temp = nullptr;
    if (mgr && mgr->lr) mgr->lr->gameObject().SetActive(true);
    // Only the place SetStart searches from: it moves the ball on to the nearest pillar.
    transform().SetLocalPosition({1.5f, 0, 6});
    if (fllowSphere) fllowSphere->transform().SetPosition({1.5f, 0, 6});
    SetStart();
    // The Ref goes in as a parameter, not a capture: parameters are copied into the coroutine's
    // frame, while the lambda object is gone after this statement.
    StartCoroutine([](engine::Ref<FiireSphere> self) -> engine::Routine {
        co_await engine::WaitForSeconds(0.2f);
        if (FiireSphere* ball = self.Get()) ball->isDie = false;
    }(engine::Ref<FiireSphere>(this)));
    if (!mgr) return;
    // Left set, it would make Update release the grab that SetStart has just made.
    mgr->isCanUseSkill = false;
    if (fllowSphere && fllowSphere->go && fllowSphere->go->cCEffect)
        fllowSphere->go->cCEffect->SetActive(false);
    if (mgr->skillEffect) mgr->skillEffect->SetActive(false);
}
