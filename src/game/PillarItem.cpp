/*
 * Places a pillar, animates its two blocks and handles the follower's pass. SetProperty resets
 * what an earlier placement left behind: tweens, colours, heights, the level line and the hold.
 * The block tweens a and b are shared by MoveOpen and MoveClose, and each stops them before
 * starting new ones. Passed clears iSLine when it pays the level bonus, and only the next
 * SetProperty can set it again. The manager is looked up once in Awake, and its users check it
 * before use.
 */
#include "game/PillarItem.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/FiireSphere.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"

using engine::Vector3;

namespace {

// A block's face is one shape, or pictures (its ends and the strip between them) as its children.
void TintFace(engine::Transform& face, engine::Color color) {
    // A part may carry a shape, a sprite, both or neither; whichever is present takes the colour.
    auto tint = [color](engine::Transform& t) {
        if (auto* shape = t.GetComponent<engine::ShapeRenderer>()) shape->SetColor(color);
        if (auto* sprite = t.GetComponent<engine::SpriteRenderer>()) sprite->SetColor(color);
    };
    tint(face);
    // Only direct children are tinted, so a picture nested deeper keeps its own colour.
    for (engine::Transform* part : face.children())
        tint(*part);
}

} // namespace

void PillarItem::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
}

// Has to run before a block is placed or tweened again, or an older tween would go on writing the
// same local y.
void PillarItem::StopBlockTweens() {
    a.Kill();
    b.Kill();
}

void PillarItem::SetProperty(int indexId, Vector3 upPos, Vector3 downPos) {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    StopBlockTweens();
    const bool boosting = mgr && mgr->isCanUseSkill;
    // The pickup is hidden during a boost, but its transform is still placed and serves as the
    // ball's target below.
    if (score) score->SetActive(!boosting);
    if (effectScore) effectScore->SetActive(false);
    const std::vector<engine::Color>& materials = indexId % 2 != 0 ? materialsJ : materialsO;
    if (!materials.empty()) {
        int scene = mgr ? mgr->curBackSeaSonState : 0;
        // Keeps the scene inside the colour list: with three colours, state 5 uses entry 2 and
        // state -1 uses entry 0.
        scene = std::clamp(scene, 0, static_cast<int>(materials.size()) - 1);
        for (auto* block : {upPillarItem.Get(), downPillarItem.Get()})
            if (engine::Transform* face = block ? block->transform().Find("Face") : nullptr)
                TintFace(*face, materials[static_cast<size_t>(scene)]);
    }
    index = indexId;
    // The blocks must stand at their new heights before MoveOpen runs, because it adds to the
    // current local position.
    if (upPillarItem) upPillarItem->transform().SetLocalPosition(upPos);
    if (downPillarItem) downPillarItem->transform().SetLocalPosition(downPos);
    // Records the heights as given, so a boost that widens the gap afterwards does not change
    // them.
    placedUpy = upPos.y;
    placedDowny = downPos.y;
    // The middle of the gap: blocks at 10 and 4 put the pickup, the anchor, the line and the burst
    // at 7.
    const float mid = (upPos.y + downPos.y) / 2;
    for (auto* o : {rePos.Get(), score.Get(), line.Get(), effectScore.Get()})
        if (o) o->transform().SetLocalPosition({0, mid, 0});
    if (boosting) {
        MoveOpen(1.5f);
        FiireSphere* ball = mgr->fireSphere.Get();
        // The direction uses world positions and is read after the pickup has moved; normalizing
        // it makes the speed 20 whatever the distance.
        if (ball && ball->thisRig && score) {
            Vector3 dir = (score->transform().position() - ball->transform().position()).normalized();
            ball->thisRig->SetVelocity(dir * 20.0f);
        }
    }
    // The lower bound of 1 keeps the remainder below from dividing by zero. With a levelCount of
    // 50, indexes 0, 50 and 100 carry the line.
    const int every = mgr ? std::max(mgr->levelCount, 1) : 220;
    iSLine = indexId % every == 0;
    if (line) line->SetActive(iSLine);
    if (hold) {
        // A shrink from the previous placement may still be running and would pull the hold away
        // from its reset height.
        engine::Tweens::Kill(&hold->transform());
        hold->transform().SetLocalPosition({0, -15, 0});
    }
    canShrink = false;
}

// Widens the gap by 4 in all, 2 per block, from wherever the blocks are now: 10 and 4 become 12
// and 2. Calls add up, and one made in the middle of a tween starts from the height reached so
// far.
void PillarItem::MoveOpen(float time) {
    StopBlockTweens();
    if (upPillarItem)
        a = engine::TransformTweens::DOLocalMoveY(upPillarItem->transform(),
                                                  upPillarItem->transform().localPosition().y + 2, time);
    if (downPillarItem)
        b = engine::TransformTweens::DOLocalMoveY(downPillarItem->transform(),
                                                  downPillarItem->transform().localPosition().y - 2, time);
}

// Unlike MoveOpen, this takes absolute local heights, so the result doesn't depend on how far the
// blocks had opened.
void PillarItem::MoveClose(float upy, float downy, float time) {
    StopBlockTweens();
    if (upPillarItem) a = engine::TransformTweens::DOLocalMoveY(upPillarItem->transform(), upy, time);
    if (downPillarItem) b = engine::TransformTweens::DOLocalMoveY(downPillarItem->transform(), downy, time);
}

void PillarItem::ShrinkLine() {
    // Despite its name, canShrink is true once the shrink has started; this makes later calls do
    // nothing until SetProperty clears it.
    if (canShrink || !hold || !orbitraGameMgr) return;
    canShrink = true;
    engine::TransformTweens::DOLocalMoveY(hold->transform(), OrbitraGameMgr::lineShrinkLength,
                                          orbitraGameMgr->lineShrinkTime);
}

void PillarItem::ChangeScoreSkin(const std::string& scorePoint, const std::string& effect) {
    auto replace = [](engine::GameObject* holder, const std::string& prefab) {
        if (!holder) return;
        if (engine::Transform* first = holder->transform().GetChild(0)) engine::Destroy(&first->gameObject());
        if (engine::GameObject* made = engine::Prefabs::Instantiate(prefab, &holder->transform())) {
            // Each change removes child 0, so the new object has to be first for the next change
            // to find it.
            made->transform().SetAsFirstSibling();
            made->transform().SetLocalPosition({});
            made->transform().SetLocalScale(Vector3::one());
        }
    };
    replace(score.Get(), scorePoint);
    replace(effectScore.Get(), effect);
}

void PillarItem::OnTriggerEnter(engine::Collider& other) {
    Passed(other.gameObject());
}

void PillarItem::Passed(const engine::GameObject& other) {
    if (other.name() != "FllowSphere") return;
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr || !mgr->mapCon) return;
    // Each pass of the follower moves the map, whether or not this pillar carries a level line.
    mgr->mapCon->Move();
    // The bonus is paid once per placement and only in flight: swinging back through the line, or the
    // follower's way back after a revive, pays nothing.
    if (!iSLine || !mgr->cameraFoll) return;
    iSLine = false;
    ++mgr->sphereDifIng;
    mgr->ChangeLevel(-1);
    mgr->AddScore(mgr->addLevelScore);
    if (line) line->SetActive(false);
    mgr->PlayAudio(OrbitraGameMgr::GuangPinPoSui);
    FiireSphere* ball = mgr->fireSphere.Get();
    if (ball && ball->huangEffect) {
        engine::GameObject& effect = *ball->huangEffect;
        effect.transform().SetPosition(ball->transform().position());
        effect.SetActive(true);
        // The routine is static and gets only a reference to the effect, so it holds nothing of
        // this pillar.
        ball->StartCoroutine(HideLevelEffect(engine::Ref<engine::GameObject>(&effect)));
    }
}

engine::Routine PillarItem::HideLevelEffect(engine::Ref<engine::GameObject> effect) {
    co_await engine::WaitForSeconds(3.0f);
    // The effect may have been destroyed during the wait, so the reference is tested again.
    if (effect) effect->SetActive(false);
}

void PillarItem::ReserveLevelEffects(size_t count) {
    // Frames made together and never started: dropping them leaves their blocks waiting for the next ones.
    std::vector<engine::Routine> frames;
    frames.reserve(count);
    // The vector keeps all the frames alive together, so each needs its own block; made and
    // dropped one at a time, they could share a single one.
    for (size_t i = 0; i < count; ++i)
        frames.push_back(HideLevelEffect({}));
}
