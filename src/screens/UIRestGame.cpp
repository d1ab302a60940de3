/*
 * Runs one visit to the results screen, from OnEnable to OnDisable. OnEnable fixes the run's gold
 * in runGold_, reports the run, subscribes to the ads and loads them. A good load result brings up
 * the video button. The gold then goes out either through AgainStart or through WatchAdGetAward
 * followed by OnResult. adPending_ and paid_ keep those two ways apart: the first is set while a
 * video is awaited, the second once the payment is settled.
 */
#include "screens/UIRestGame.h"

#include <algorithm>
#include <map>

#include "ads/ADCenter.h"
#include "engine/core/Format.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/OrbitraGameMgr.h"
#include "screens/UIGetAward.h"
#include "shell/HVMain.h"

using InformationCollection::IcSdkEnum;

void UIRestGame::Awake() {
    UIOBBase::Awake();
    if (againStart) againStart->onClick.Add(this, &UIRestGame::AgainStart);
    if (watchAd) watchAd->onClick.Add(this, &UIRestGame::WatchAdGetAward);
}

void UIRestGame::OnDestroy() {
    if (againStart) againStart->onClick.RemoveAll(this);
    if (watchAd) watchAd->onClick.RemoveAll(this);
}

// The table runs from high to low and the first limit reached wins, so a row's band is the upper
// end of its range: 120 passes 100 and gives 130, 450 gives 500. Below 10 no row matches and the
// answer is 10. Keep the rows in falling order, or a high score would stop at a low row.
int UIRestGame::ScoreBand(float s) {
    struct Band {
        float from;
        int band;
    };
    static constexpr Band kBands[] = {{500, 0},   {400, 500}, {300, 400}, {200, 300}, {150, 200}, {130, 150},
                                      {100, 130}, {70, 100},  {50, 70},   {30, 50},   {20, 30},   {10, 20}};
    for (const Band& b : kBands)
        if (s >= b.from) return b.band;
    return 10;
}

void UIRestGame::OnEnable() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    paid_ = adPending_ = false;
    if (againStart) againStart->SetInteractable(true);
    if (watchAd) watchAd->SetInteractable(true);
    if (mgr && mgr->txt_curScore) mgr->txt_curScore->SetText("");
    // The video stays hidden until OnLoadResult hears that it has loaded.
    if (watchAd) watchAd->gameObject().SetActive(false);
    if (mgr && mgr->skillPointsPro) mgr->skillPointsPro->gameObject().SetActive(false);
    UIOBBase::OnEnable();
    const float score = mgr ? mgr->curAllScore : 0.0f;
    // Taken once here, because every payment and label below counts from this number even if the
    // manager's count changes. A negative count becomes 0, so paying can never take gold away.
    runGold_ = mgr ? std::max(0, mgr->GetCurGold()) : 0;
    if (goldTxt) SetPlus(*goldTxt, runGold_);
    if (curTxt) SetTwoDecimals(*curTxt, score);
    // The report is built only when there is an analytics manager to take it.
    if (mgr && Halvard::Main::HVMain::Instance()) {
        mgr->SendEvent("GameOver",
                       {{"score", engine::Format("{0:F2}", score)},
                        {"duration", engine::Format("{0:F2}", mgr->oneRoundTime)},
                        {"energy", std::to_string(mgr->getScoreCount)},
                        {"sprint", std::to_string(mgr->useSkillCount)},
                        {"coin", std::to_string(runGold_)},
                        {"maxscore",
                         engine::Format("{0:F2}", engine::PlayerPrefs::GetFloat(OrbitraGameMgr::BASTSCORE))}},
                       IcSdkEnum::WGR);
    }
    if (auto* ads = AdCenter()) {
        // Subscribed before the loads start, so that a result arriving during Load is still heard.
        ads->OnLoadResult.Add(this, &UIRestGame::OnLoadResult);
        ads->OnResult.Add(this, &UIRestGame::OnResult);
        ads->Load(0);
        ads->Load(1);
    }
    if (mgr) {
        // A score of 500 or more sends two events, "Gradebig" and "Grade0".
        if (score >= 500) mgr->SendEvent("Gradebig");
        mgr->SendEvent("Grade" + std::to_string(ScoreBand(score)));
    }
}

void UIRestGame::OnDisable() {
    if (auto* ads = AdCenter()) {
        ads->OnLoadResult.Remove(this, &UIRestGame::OnLoadResult);
        ads->OnResult.Remove(this, &UIRestGame::OnResult);
    }
    StopAllCoroutines();
    if (goldTxt) engine::Tweens::Kill(&goldTxt->transform());
    adPending_ = false;
    // Runs however the screen was left, as long as the run earned at least 1 gold.
    if (runGold_ >= 1) CrateGold();
}

void UIRestGame::OnLoadResult(int rule, const std::string& error) {
    if (rule != 0) return;
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    // Once the video was asked for (or the gold paid), the offer is over.
    const bool offer = error.empty() && mgr && mgr->curAllScore > 0 && !adPending_ && !paid_;
    if (watchAd) watchAd->gameObject().SetActive(offer);
}

void UIRestGame::WatchAdGetAward() {
    if (adPending_ || paid_) return;
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) mgr->SendEvent("double");
    PlayClickAudio();
    auto* ads = AdCenter();
    if (!ads) return;
    // Set before Play, since OnResult ignores a result that nobody is waiting for. With no ad
    // center the method has already returned, and "again" stays usable.
    adPending_ = true;
    if (watchAd) watchAd->gameObject().SetActive(false);
    if (againStart) againStart->SetInteractable(false);
    ads->Play(0);
}

void UIRestGame::BackToStart() {
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) {
        mgr->RestartGame();
        mgr->ChangeView(0);
    }
}

void UIRestGame::AgainStart() {
    if (paid_ || adPending_) return;
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    PlayClickAudio();
    // Set before the view changes, so a second press or a late video result finds the run already
    // paid.
    paid_ = true;
    if (!mgr) return;
    mgr->UpdateGold(runGold_);
    mgr->ChangeView(0);
    mgr->RestartGame();
    mgr->SendEvent("again");
    if (auto* ads = AdCenter()) ads->Play(1);
    mgr->SendEvent("ad_death");
}

void UIRestGame::OnResult(int rule, const std::string& error) {
    if (rule != 0 || !adPending_) return;
    adPending_ = false;
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr || paid_) return;
    paid_ = true;
    if (error.empty()) {
        mgr->AddADCount();
        // The whole sum in one payment: 40 gold in the run pays 120 here. AddScore afterwards only
        // animates the label.
        mgr->UpdateGold(3 * runGold_);
        mgr->SendEvent("ad_reward");
        StartCoroutine(AddScore());
        return;
    }
    // A failed video pays the single amount and leaves at once, without the pulses.
    mgr->UpdateGold(runGold_);
    BackToStart();
}

// Shows gold that OnResult has already paid, so stopping it in OnDisable loses nothing. With 40
// gold the label counts 80 after 0.5 s and 120 after 1 s, and the start screen follows at 1.3 s.
engine::Routine UIRestGame::AddScore() {
    const int a = runGold_;
    auto pulse = [this] {
        if (!goldTxt) return;
        engine::Transform& t = goldTxt->transform();
        // The second half of the pulse starts 0.2 s later, when the label may be gone, so the
        // callback holds a Ref and checks it.
        engine::Ref<engine::Transform> ref(&t);
        engine::TransformTweens::DOScale(t, 1.2f, 0.2f).OnComplete([ref] {
            if (engine::Transform* r = ref.Get()) engine::TransformTweens::DOScale(*r, 1.0f, 0.15f);
        });
    };
    co_await engine::WaitForSeconds(0.5f);
    pulse();
    if (goldTxt) SetPlus(*goldTxt, 2 * a);
    co_await engine::WaitForSeconds(0.5f);
    pulse();
    if (goldTxt) SetPlus(*goldTxt, 3 * a);
    co_await engine::WaitForSeconds(0.3f);
    BackToStart();
}

void UIRestGame::CrateGold() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    UIGetAward* award = awardGo.Get();
    if (award && award->RestGoldPos && goldEndPos) award->Init(*award->RestGoldPos, *goldEndPos);
    if (mgr) mgr->PlayAudio(OrbitraGameMgr::GetGold);
}
