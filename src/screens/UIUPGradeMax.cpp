/*
 * Shows the skill's grade and price and sells the next grade. UpdateInfo turns the manager's state
 * into texts, material and canUp, and runs on enabling and after each purchase. Update uses canUp
 * to time the attention animation, while UpGrade checks gold and grade again for itself.
 */
#include "screens/UIUPGradeMax.h"

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/OrbitraGameMgr.h"
#include "screens/PanelLook.h"

using InformationCollection::IcSdkEnum;

void UIUPGradeMax::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
    ani = gameObject().GetComponent<engine::Animator>();
}

void UIUPGradeMax::Start() {
    if (upgrade) upgrade->onClick.Add(this, &UIUPGradeMax::UpGrade);
}

void UIUPGradeMax::OnDestroy() {
    if (upgrade) upgrade->onClick.Remove(this, &UIUPGradeMax::UpGrade);
}

void UIUPGradeMax::OnEnable() {
    UpdateInfo();
}

void UIUPGradeMax::SetLook(engine::UIMaterial material) {
    for (engine::Graphic* g : graphics_)
        g->SetMaterial(material);
}

void UIUPGradeMax::UpdateInfo() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return;
    const int g = mgr->GetSkillGrade(kSkill);
    // The list holds plain pointers, so it is collected anew each time, just before SetLook uses
    // it.
    graphics_.clear();
    gameObject().GetComponentsInChildren<engine::Graphic>(true).swap(graphics_);
    if (g < mgr->GetMaxGrade()) {
        const MaxValueItem* row = mgr->GetSkillMaxConfigByGrade(g);
        const int price = row ? row->needGold : 0;
        if (gold) gold->SetText(std::to_string(price));
        if (upgrade) upgrade->SetInteractable(true);
        if (level) level->SetText(engine::Format("Lv: {0}", g));
        // Too little gold greys the widget but leaves the button pressable; only the top grade
        // disables it.
        canUp = mgr->PlayerGold() >= price;
        SetLook(canUp ? engine::UIMaterial::Normal : grayShader);
    } else {
        if (level) level->SetText("MAX");
        if (upgrade) upgrade->SetInteractable(false);
        if (gold) gold->SetText("--");
        SetLook(grayShader);
        canUp = false;
    }
}

void UIUPGradeMax::Update() {
    // The countdown pauses while the upgrade cannot be bought and goes on from where it stood.
    if (!canUp) return;
    // A fixed step per frame, as the widget has always counted.
    _time -= 0.02f;
    if (_time <= 0) {
        _time = 5;
        if (ani) ani->Play("UpgradeAni");
    }
}

void UIUPGradeMax::UpGrade() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    panel_look::ClickSound(mgr);
    if (!mgr) return;
    const int g = mgr->GetSkillGrade(kSkill);
    const MaxValueItem* row = mgr->GetSkillMaxConfigByGrade(g);
    const int price = row ? row->needGold : 0;
    // Counts every press, even one that buys nothing, and goes to both services through the
    // combined flags. "SkillLevel" below follows only a purchase.
    mgr->SendEvent("Skill", static_cast<IcSdkEnum>(static_cast<int>(IcSdkEnum::AppsFlyer) |
                                                   static_cast<int>(IcSdkEnum::FacebookAnalytics)));
    if (mgr->PlayerGold() < price || g >= mgr->GetMaxGrade()) return;
    mgr->UpdateGold(-price);
    mgr->UpgradeSkill(kSkill);
    // Sent after UpgradeSkill, so it carries the new grade.
    mgr->SendEvent("SkillLevel", {{"level", std::to_string(mgr->GetSkillGrade(kSkill))}}, IcSdkEnum::WGR);
    UpdateInfo();
    // A shake still running ends first, with its way back and the animator on again.
    if (a.IsActive()) a.Complete();
    // Must follow Complete, whose callback switches the animator on. It stays off so that it
    // cannot drive the scale during the shake.
    if (ani) ani->SetEnabled(false);
    engine::Transform& t = transform();
    engine::Ref<engine::Animator> animator = ani;
    a = engine::Sequence::Create();
    a.Append(engine::TransformTweens::DOShakeScale(t, 1.0f, 0.3f, 5, 5.0f, true))
        .Append(engine::TransformTweens::DOScale(t, 1.0f, 1.0f))
        .AppendCallback([animator] {
            if (animator) animator->SetEnabled(true);
        });
}
