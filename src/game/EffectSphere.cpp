#include "game/EffectSphere.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void EffectSphere::ShowEffect(int curGride) {
    if (effects[0]) effects[0]->SetActive(true);
    // Level 2 shows the first two effects and hides the third.
    if (effects[1]) effects[1]->SetActive(curGride >= 2);
    if (effects[2]) effects[2]->SetActive(curGride >= 3);
}

void EffectSphere::Update() {
    if (!autobiography) return;
    engine::Transform* t = rorateGo ? &rorateGo->transform() : transform().GetChild(0);
    if (!t) return;
    // The same turn every frame: its rotation is made again only when the rates change.
    const engine::Vector3 turn = roatePos * rotateSpeed;
    if (!turnMade_ || std::memcmp(&turn, &turnOf_, sizeof turn) != 0) { // to the bit: Euler tells -0 from 0
        turnMade_ = true;
        turnOf_ = turn;
        turn_ = engine::Quaternion::Euler(turn);
    }
    t->SetLocalRotation(t->localRotation() * turn_);
}
