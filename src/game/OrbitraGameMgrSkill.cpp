// The skill bar: pickups fill it, flight drains it, a full bar starts the boost and an empty one ends it.
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/EffectSphere.h"
#include "game/FiireSphere.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"
#include "game/PillarItem.h"

// The field itself may lie above the capacity or below zero between updates, so the limits are
// applied on reading.
float OrbitraGameMgr::CurSkillPoints() const {
    return engine::Mathf::Clamp(curSkillPoints, 0.0f, maxSkillPoints);
}

bool OrbitraGameMgr::HasBoost() const {
    return maxSkillPoints > 0 && subPoints > 0;
}

void OrbitraGameMgr::GetSkillPoints() {
    ++getScoreCount;
    float rate = 1.0f;
    if (EffectSphere* skin = CurrentSkin()) rate = skin->spherePro.addRate;
    // Starting from the clamped value keeps surplus from piling up: at capacity 100, 95 plus 10
    // stores 105, but the next pickup or drain counts from 100.
    curSkillPoints = CurSkillPoints() + addPoints * rate;
    UpdateSkillPoints();
}

// Brings slider, glow and ball state in line with the points, so it must follow each change to
// them. At capacity 100 the ball state is 0 below 30, 1 from 30, 2 from 60 and 3 at 100, where the
// boost also starts.
void OrbitraGameMgr::UpdateSkillPoints() {
    if (!HasBoost()) {
        curSkillPoints = 0;
        isCanUseSkill = false;
        if (skillPointsPro) {
            skillPointsPro->SetValue(0);
            skillPointsPro->gameObject().SetActive(false);
        }
        if (sliderEffect) sliderEffect->SetActive(false);
        ChangeSphereState(0);
        return;
    }
    const float c = CurSkillPoints(), m = maxSkillPoints;
    const float shown = m > 0 ? curSkillPoints / m : 0.0f;
    if (skillPointsPro) skillPointsPro->SetValue(shown);
    if (skillPointsFill) skillPointsFill->SetSprite(shown > 0 ? backBg[0] : backBg[1]);
    // Thresholds compared as tenths, so that a bar exactly at 30 % or 60 % of its capacity reaches them.
    if (c * 10.0f < 3.0f * m) {
        ChangeSphereState(0);
        if (sliderEffect) sliderEffect->SetActive(false);
        return;
    }
    if (sliderEffect) sliderEffect->SetActive(true);
    if (c >= m) {
        UseSkill();
        ChangeSphereState(3);
    } else if (c * 10.0f >= 6.0f * m) {
        ChangeSphereState(2);
    } else {
        ChangeSphereState(1);
    }
}

void OrbitraGameMgr::ChangeSphereState(int state) {
    // The drain comes through here repeatedly, so the skin is told only when the state really
    // changes.
    if (state == curSphereState) return;
    curSphereState = state;
    if (EffectSphere* skin = CurrentSkin()) skin->ShowEffect(state);
}

void OrbitraGameMgr::UseSkill() {
    // A pickup that refills the bar during a boost must not count a second use or restart the
    // sound.
    if (isCanUseSkill) return;
    isCanUseSkill = true;
    ++useSkillCount;
    if (EffectSphere* skin = CurrentSkin(); skin && skin->cCEffect) skin->cCEffect->SetActive(true);
    if (skillEffect) skillEffect->SetActive(true);
    // The scenery's show animation plays only if it is hidden, and the index check covers the
    // initial -1, when no scene is chosen.
    if (isHide && curBackSeaSonState >= 0 && curBackSeaSonState < levelSceneCount_) {
        if (engine::Animator* a = levelScene[static_cast<size_t>(curBackSeaSonState)].Get())
            a->Play(showaniName[static_cast<size_t>(curBackSeaSonState)]);
        isHide = false;
    }
    if (mapCon && fireSphere) {
        // From the pillar nearest the ball to the end of the row, in the row's order.
        auto row = mapCon->Row();
        PillarItem* nearest = fireSphere->GetMinValue();
        bool from = false;
        for (PillarItem* p : *row) {
            // Once set, the flag stays set, so pillars before the nearest keep their gap. If the
            // nearest is not in the row, none opens.
            from = from || p == nearest;
            if (from) p->MoveOpen(0.3f);
        }
    }
    PlayAudio(ChongCi, GameSoundKind::Background);
}

void OrbitraGameMgr::UpdateSlowSub() {
    if (!cameraFoll) return;
    // A boost drains four times as fast: with subPoints 0.5, each call takes 2 instead of 0.5. The
    // result may fall below zero, which CurSkillPoints reads as 0.
    curSkillPoints = CurSkillPoints() - (isCanUseSkill ? 4.0f * subPoints : subPoints);
    UpdateSkillPoints();
}

void OrbitraGameMgr::UpdateSkillTime() {
    // The boost ends only at an empty bar, not when it drops below full or below a state
    // threshold.
    if (!isCanUseSkill || CurSkillPoints() > 0) return;
    if (stopSound) stopSound(ChongCi, 1.0f);
    isCanUseSkill = false;
    if (fireSphere && fireSphere->thisRig) fireSphere->thisRig->SetDrag(sphereDrag);
    if (EffectSphere* skin = CurrentSkin(); skin && skin->cCEffect) skin->cCEffect->SetActive(false);
    if (skillEffect) skillEffect->SetActive(false);
    HideCurrentDecoration();
    if (mapCon && fireSphere) {
        auto lease = mapCon->Row();
        const std::vector<PillarItem*>& row = *lease;
        PillarItem* nearest = fireSphere->GetMinValue();
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i] != nearest) continue;
            // Opens the nearest pillar and the two after it, fewer at the row's end: with the
            // nearest at index 5, these are 5, 6 and 7.
            for (size_t k = i; k < row.size() && k < i + 3; ++k)
                row[k]->MoveOpen(0.3f);
            break;
        }
    }
}

void OrbitraGameMgr::RestSkillPoinrs() {
    curSkillPoints = 0;
    isCanUseSkill = false;
    ChangeSphereState(0);
    // ChangeSphereState skips the skin when the state is already 0, so the effect is reset here
    // directly in either case.
    if (EffectSphere* skin = CurrentSkin()) skin->ShowEffect(0);
    if (skillPointsPro) {
        skillPointsPro->SetValue(0);
        skillPointsPro->gameObject().SetActive(false);
    }
    getScoreCount = 0;
    useSkillCount = 0;
}
