#include "screens/UIOBBase.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/OrbitraGameMgr.h"
#include "shell/HVMain.h"

void UIOBBase::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
}

void UIOBBase::OnEnable() {
    if (topScore) topScore->SetText(engine::Format("{0:F2}", engine::PlayerPrefs::GetFloat(OrbitraGameMgr::BASTSCORE)));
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
