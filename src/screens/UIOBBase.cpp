/*
 * Gives the derived screens their common opening steps, label formatting and access to the root
 * services. A screen overriding Awake or OnEnable has to call the base version: Awake finds the
 * manager that PlayClickAudio uses, and OnEnable fills topScore and starts the card's pop.
 */
#include "screens/UIOBBase.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/OrbitraGameMgr.h"
#include "shell/HVMain.h"

void UIOBBase::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
}

void UIOBBase::OnEnable() {
    if (topScore) SetTwoDecimals(*topScore, engine::PlayerPrefs::GetFloat(OrbitraGameMgr::BASTSCORE));
    if (engine::Transform* card = panel.Get()) {
        // Reopening during a pop would leave two scale tweens on one card, so the old one ends
        // before the scale is reset.
        engine::Tweens::Kill(card);
        card->SetLocalScale({0.85f, 0.85f, 1});
        engine::TransformTweens::DOScale(*card, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
    }
}

void UIOBBase::SetTwoDecimals(engine::Text& label, float value) {
    // The largest float needs 39 digits, a point, two decimals, a sign and the terminator: 44
    // characters.
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    label.SetText(text);
}

void UIOBBase::SetPlus(engine::Text& label, int value) {
    char text[24];
    std::snprintf(text, sizeof text, "+%d", value);
    label.SetText(text);
}

void UIOBBase::PlayClickAudio() {
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) mgr->PlayAudio(OrbitraGameMgr::ClickBtnAudio);
}

NXBasic::AD::ADCenter* UIOBBase::AdCenter() {
    Halvard::Main::HVMain* root = Halvard::Main::HVMain::Instance();
    return root ? root->ADCenter() : nullptr;
}

Halvard::DataNet::RankConnect* UIOBBase::Rank() {
    Halvard::Main::HVMain* root = Halvard::Main::HVMain::Instance();
    return root ? &root->RankConnect() : nullptr;
}
