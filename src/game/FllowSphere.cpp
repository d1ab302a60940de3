/*
 * Trails the ball with a smoothed copy of its position, dresses that copy in the chosen skin and
 * turns its trigger contacts into game events. Start looks up the manager and attaches the stored
 * skin, then Update eases x and y towards the sphere. A contact goes first to the ball's own
 * handler and then, for an object named Score, to the skill bar. Skins, lines and the ball are
 * read through the manager, and the line in use is written back to it.
 */
#include "game/FllowSphere.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/EffectSphere.h"
#include "game/FiireSphere.h"
#include "game/OrbitraGameMgr.h"
#include "game/PillarItem.h"

void FllowSphere::Start() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
    if (sphere) rig = sphere->GetComponent<engine::Rigidbody>();
    if (orbitraGameMgr) CreateSphere(orbitraGameMgr->StoredSphereId());
}

void FllowSphere::CreateSphere(int sphereID) {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return;
    if (sphereID < 0 || sphereID >= static_cast<int>(mgr->sphereGo.size())) {
        engine::Debug::LogError(engine::Format("CreateSphere: there is no ball skin {0}", sphereID));
        return;
    }
    engine::Transform* first = transform().GetChild(0);
    EffectSphere* current = first ? first->GetComponent<EffectSphere>() : nullptr;
    // Asking for the skin already worn changes nothing; a first child that is marked destroyed
    // does not count as worn.
    if (current && !first->gameObject().IsDestroyed() && current->indexId == sphereID) return;
    // The new skin is made and checked before the old one goes, so a prefab without an
    // EffectSphere leaves the worn skin, the line and the stored id as they were.
    engine::GameObject* made =
        engine::Prefabs::Instantiate(mgr->sphereGo[static_cast<size_t>(sphereID)], &transform());
    EffectSphere* skin = made ? made->GetComponent<EffectSphere>() : nullptr;
    if (!skin) {
        if (made) engine::Destroy(made);
        engine::Debug::LogError(engine::Format("CreateSphere: the skin {0} has no EffectSphere", sphereID));
        return;
    }
    engine::PlayerPrefs::SetInt(OrbitraGameMgr::SELECTSPHERE, sphereID);
    // The loop walks a copy of the child list, because destroying children may change the list
    // itself.
    for (engine::Transform* child : std::vector<engine::Transform*>(transform().children()))
        if (child != &made->transform()) engine::Destroy(&child->gameObject());
    // The worn-skin test above looks at child 0, so the skin has to stand first.
    made->transform().SetAsFirstSibling();
    made->transform().SetLocalPosition({0, 0, -0.1f});
    made->transform().SetLocalScale(engine::Vector3::one());
    go = skin;
    int lineId = skin->lineId;
    if (lineId < 0 || lineId >= static_cast<int>(mgr->lrs.size())) lineId = 0;
    for (size_t i = 0; i < mgr->lrs.size(); ++i)
        if (engine::LineRenderer* line = mgr->lrs[i].Get())
            line->gameObject().SetActive(static_cast<int>(i) == lineId);
    if (!mgr->lrs.empty()) {
        mgr->lr = mgr->lrs[static_cast<size_t>(lineId)];
        // The line is set up here, so a skin chosen at any time has its two points.
        if (engine::LineRenderer* line = mgr->lr.Get()) {
            line->SetPositionCount(2);
            line->SetSortingLayerName("Default");
        }
    }
    skin->ShowEffect(mgr->curSphereState);
}

void FllowSphere::Update() {
    FiireSphere* ball = orbitraGameMgr ? orbitraGameMgr->fireSphere.Get() : nullptr;
    if (!ball || ball->isDie || !sphere) return;
    oldPos = transform().position();
    engine::Vector3 b = sphere->transform().position();
    // At 0.15 a gap of 2 shrinks to 1.7 in one frame and to 1.445 in the next; z is taken over
    // without smoothing.
    targetPos = {engine::Mathf::Lerp(oldPos.x, b.x, followSpeed),
                 engine::Mathf::Lerp(oldPos.y, b.y, followSpeed), b.z};
    transform().SetPosition(targetPos);
}

void FllowSphere::OnTriggerEnter(engine::Collider& other) {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    FiireSphere* ball = mgr ? mgr->fireSphere.Get() : nullptr;
    if (!ball) return;
    ball->OnTriggerFun(other);
    // Pickups count only in flight and while the boost is not available; the ball's handler above
    // has run either way.
    if (!mgr->cameraFoll || other.gameObject().name() != "Score" || mgr->isCanUseSkill) return;
    if (!other.gameObject().activeInHierarchy()) return;
    engine::Transform* parent = other.transform().parent();
    PillarItem* pillar = parent ? parent->GetComponent<PillarItem>() : nullptr;
    if (pillar) {
        if (pillar->effectScore) pillar->effectScore->SetActive(true);
        if (pillar->score) pillar->score->SetActive(false);
    }
    mgr->GetSkillPoints();
    if (mgr->VibrationOn()) engine::Haptics::Play(engine::HapticPattern::LightImpact);
    mgr->PlayAudio(OrbitraGameMgr::EatPowerAudio);
}
