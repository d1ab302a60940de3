// The upgrade widget of the capacity skill (skill type 2): the level ("Lv: {0}", "MAX" at the top), the
// price of the next level ("--" at the top), greyed when the upgrade is not possible, an attention
// animation ("UpgradeAni") about every 250 frames while it is affordable, and a shake after a purchase.
// The shake and the scale's way back are one sequence: a purchase during it finishes both first, so no
// two scale tweens fight and the animator is never switched on in the middle of a shake.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UIGeometry.h"

namespace engine {
class Animator;
class Button;
class Graphic;
class Text;
} // namespace engine

class OrbitraGameMgr;

class UIUPGradeMax final : public engine::Component {
public:
    static constexpr int kSkill = 2;

    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> gold;
    engine::Ref<engine::Button> upgrade;
    engine::UIMaterial grayShader = engine::UIMaterial::Grey;
    engine::Ref<engine::Animator> ani;
    bool canUp = false;
    float _time = 5;
    engine::Sequence a; // the running shake and its way back

    void UpdateInfo();
    void UpGrade();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetLook(engine::UIMaterial material);
    std::vector<engine::Graphic*> graphics_;
};
