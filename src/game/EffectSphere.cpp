/*
 * Shows a skin's charge effects by level and turns its model on each update while spinning is on.
 */
#include "game/EffectSphere.h"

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
    if (t) t->Rotate(roatePos * rotateSpeed);
}
