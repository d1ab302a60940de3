// The follower: trails the ball by a fixed fraction per frame, carries the chosen ball skin and makes the
// run's contacts (walls end it, pickups fill the skill bar). Its object is named "FllowSphere".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}
class OrbitraGameMgr;
class EffectSphere;

class FllowSphere final : public engine::Component {
public:
    engine::Ref<engine::GameObject> sphere;
    engine::Ref<engine::Rigidbody> rig;
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    engine::Ref<EffectSphere> go;
    engine::Vector3 targetPos{}, oldPos{};
    float followSpeed = 0.15f;

    // Attaches ball skin `sphereID` and its line, and stores the choice; an id without a skin is refused.
    void CreateSphere(int sphereID);

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
