// The player's ball: a rigid body that hangs by a line from a pillar's anchor. A touch throws the line
// at the pillar ahead (it catches after a short travel), holding pushes the ball along its swing, lifting
// the finger lets it fly free; a wall (met by the follower) ends the run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class HingeJoint;
class Rigidbody;
} // namespace engine
class FllowSphere;
class OrbitraGameMgr;
class PillarItem;

class FiireSphere final : public engine::Component {
public:
    bool isDie = false;
    engine::Ref<engine::GameObject> temp;
    engine::Ref<engine::GameObject> lineEndPos;
    engine::Ref<engine::Rigidbody> thisRig;
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    engine::Vector3 initPos{};
    engine::Ref<engine::GameObject> dragPoint;
    engine::Ref<FllowSphere> fllowSphere;
    engine::Ref<engine::GameObject> dieEffect;
    engine::Ref<engine::GameObject> huangEffect;
    bool isCnt = false;
    int stepIndex = 0;
    bool isShoot = false;
    float time = 0;
    bool isWait = false;

    // The smallest distance to the anchor the hold force divides by.
    static constexpr float kMinForceDistance = 0.05f;

    PillarItem* GetMinValue() const;
    PillarItem* GetForwardPill() const;
    void SetStart();
    void ResetFireSphere();
    void ResetGame();
    void Die();
    void OnTriggerFun(engine::Collider& other);
    void ChangeCircleDot(engine::GameObject& pos);
    void CancelGrab();
    void WaitLine();
    void DrawLine(engine::GameObject& endPos);
    void RestLine();
    // The force the hold adds along the ball's right direction at distance d from the anchor.
    float HoldForce(float d) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Release(float drag);
    void TurnUpTowards(engine::Vector3 target);
    engine::HingeJoint* Joint() const;

    engine::ScopedConnection mapReady_;
};
