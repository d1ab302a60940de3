// One pillar of the row: upper and lower block (walls), the pickup in the gap, the anchor the line fixes
// to, the start point, the level line and the pickup burst. Its trigger volume reports the follower
// passing through, which recycles the row.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

class OrbitraGameMgr;

class PillarItem final : public engine::Component {
public:
    engine::Ref<engine::GameObject> upPillarItem, downPillarItem;
    engine::Ref<engine::GameObject> hold;
    engine::Ref<engine::GameObject> rePos;
    engine::Ref<engine::GameObject> score;
    engine::Ref<engine::GameObject> linePos;
    int index = 0;
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    engine::Ref<engine::GameObject> line;
    bool iSLine = false;
    engine::Ref<engine::GameObject> effectScore;
    engine::Vector3 scoreInitPos{};
    engine::Tween a, b;
    std::vector<engine::Color> materialsJ, materialsO; // block colours by level scene: odd, even numbers
    bool canShrink = false;
    // The gap this pillar was last placed with (upper and lower block heights).
    float placedUpy = 21, placedDowny = -21;

    void SetProperty(int indexId, engine::Vector3 upPos, engine::Vector3 downPos);
    void MoveOpen(float time);
    void MoveClose(float upy, float downy, float time);
    void ShrinkLine();
    void ChangeScoreSkin(const std::string& scorePoint, const std::string& effect);
    // An object entered the pillar's trigger volume: the follower recycles the row and takes the level line.
    void Passed(const engine::GameObject& other);
    // What a scored pass starts on the ball: the level effect goes out three seconds later.
    static engine::Routine HideLevelEffect(engine::Ref<engine::GameObject> effect);
    // Makes room among the recycled blocks for `count` of those routines at once, so that starting them
    // in play takes nothing from the heap. Called once the scene is built.
    static void ReserveLevelEffects(size_t count);

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void StopBlockTweens();
};
