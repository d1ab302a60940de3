/*
 * Runs the choice after a death: OnEnable shows the score, starts the countdown and asks for the
 * videos of rules 0 and 1. The countdown in Update, the again button and a failed video leave for
 * view 2 through ToResults, while a paid revive resets the ball and goes to view 3. reviveCount
 * outlives the closing of the screen and is cleared in ToResults, so it tells a second death of
 * one run from the first. OnDisable puts the timer, the ring and the pending flag back for the
 * next opening.
 */
#include "screens/UIOrbitraDie.h"

#include "ads/ADCenter.h"
#include "datanet/RankConnect.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/FiireSphere.h"
#include "game/OrbitraGameMgr.h"

namespace {

template <typename T> void Show(const engine::Ref<T>& c, bool on) {
    // A GameObject is switched directly; any other type is taken as a component whose owner is
    // switched. Null refs are skipped.
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        if (engine::GameObject* o = c.Get()) o->SetActive(on);
    } else {
        if (T* p = c.Get()) p->gameObject().SetActive(on);
    }
}

std::string ReviveLine() {
    std::string line;
    for (int i = 0; i < 48; ++i)
        line += "\u2014";
    return line + "点击复活按钮";
}

} // namespace

void UIOrbitraDie::Awake() {
    UIOBBase::Awake();
    if (newrecord) newrecord->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    if (revive) revive->onClick.Add(this, &UIOrbitraDie::WatchADRevive);
    if (tryagainTwo) tryagainTwo->onClick.Add(this, &UIOrbitraDie::WatchADAgainGame);
}

void UIOrbitraDie::OnDestroy() {
    if (revive) revive->onClick.RemoveAll(this);
    if (tryagainTwo) tryagainTwo->onClick.RemoveAll(this);
}

void UIOrbitraDie::OnEnable() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    // Until rule 0 answers, the way on is offered and the revive is not.
    Show(tvGo, false);
    Show(tryagainTwo, true);
    auto* ads = AdCenter();
    if (ads) {
        // Subscribed before the Load calls below, so an answer given inside Load is not missed.
        ads->OnLoadResult.Add(this, &UIOrbitraDie::OnLoadResult);
        ads->OnResult.Add(this, &UIOrbitraDie::OnResult);
    }
    ++reviveCount;
    if (ads) {
        ads->Load(0);
        ads->Load(1);
    }
    UIOBBase::OnEnable();
    beginTime = true;
    const float score = mgr ? mgr->curAllScore : 0.0f;
    if (newrecord) SetTwoDecimals(*newrecord, score);
    engine::Text* scoreLabel = mgr ? mgr->txt_curScore.Get() : nullptr;
    if (mgr && mgr->showNewRecord) {
        Show(newrecord, true);
        if (newrecord) {
            engine::Transform& t = newrecord->transform();
            // The label can be destroyed before the first tween ends, so the callback holds a Ref
            // and tests it before scaling back to 1.
            engine::Ref<engine::Transform> ref(&t);
            engine::TransformTweens::DOScale(t, 1.2f, 0.4f).OnComplete([ref] {
                if (engine::Transform* r = ref.Get()) engine::TransformTweens::DOScale(*r, 1.0f, 0.1f);
            });
        }
        // This label belongs to the manager, not to this screen, so the ways out call
        // ShowScoreLabel to bring it back.
        if (scoreLabel) scoreLabel->gameObject().SetActive(false);
        Show(topScore, false);
        Show(title_go, true);
        if (auto* rank = Rank()) rank->SendRequest(score, Halvard::DataNet::RankType::Score);
    } else {
        if (newrecord) newrecord->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        Show(newrecord, true);
        Show(title_go, false);
        if (scoreLabel) scoreLabel->gameObject().SetActive(false);
        Show(topScore, true);
    }
}

void UIOrbitraDie::OnDisable() {
    Show(revive, true);
    if (revive) revive->SetInteractable(true);
    adPending_ = false;
    waitTime = kWait;
    beginTime = false;
    if (cirl) cirl->SetFillAmount(1);
    // Stops a pop still running, so it does not go on scaling the label of a closed screen.
    if (newrecord) engine::Tweens::Kill(&newrecord->transform());
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) {
        mgr->InitSlider();
        mgr->AddEXP(mgr->curAllScore);
    }
    if (auto* ads = AdCenter()) {
        ads->OnLoadResult.Remove(this, &UIOrbitraDie::OnLoadResult);
        ads->OnResult.Remove(this, &UIOrbitraDie::OnResult);
    }
}

void UIOrbitraDie::Update() {
    if (!beginTime) return;
    waitTime -= engine::Time::deltaTime();
    if (waitTime > 0) {
        // The ring shows the share of time left: with 2 s to go it is filled to 2 / 5 = 0.4.
        if (cirl) cirl->SetFillAmount(waitTime / kWait);
        return;
    }
    Show(tvGo, false);
    waitTime = kWait;
    // Disarmed before leaving, so the timeout calls ToResults once per opening.
    beginTime = false;
    ToResults();
}

void UIOrbitraDie::ShowScoreLabel() {
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get())
        if (engine::Text* label = mgr->txt_curScore.Get()) label->gameObject().SetActive(true);
}

void UIOrbitraDie::ToResults() {
    // The run is over, so the first death of the next one counts as 1 again.
    reviveCount = 0;
    ShowScoreLabel();
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) mgr->ChangeView(2);
}

void UIOrbitraDie::OnLoadResult(int rule, const std::string& error) {
    if (rule != 0) return;
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    // The first death has reviveCount 1 and may offer the revive; after a revive the next death
    // makes it 2 and only the again button is shown. A score of 0.8 is also refused, being under
    // 1.
    const bool possible = error.empty() && reviveCount <= 1 && mgr && mgr->curAllScore >= 1.0f;
    Show(tvGo, possible);
    Show(tryagainTwo, !possible);
}

void UIOrbitraDie::WatchADRevive() {
    if (adPending_) return;
    PlayClickAudio();
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) mgr->SendEvent("revive");
    engine::Debug::LogError(ReviveLine());
    auto* ads = AdCenter();
    // The countdown stops here, or it could open the results while the video is playing.
    beginTime = false;
    if (!ads) {
        ToResults();
        return;
    }
    // Set before Play, because OnResult drops whatever arrives while the flag is false, including
    // a result given inside Play.
    adPending_ = true;
    if (revive) revive->SetInteractable(false);
    ads->Play(0);
}

void UIOrbitraDie::WatchADAgainGame() {
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) mgr->SendEvent("again");
    PlayClickAudio();
    ToResults();
}

void UIOrbitraDie::OnResult(int rule, const std::string& error) {
    // Results for other rules, or arriving after OnDisable has cleared the flag, are ignored.
    if (rule != 0 || !adPending_) return;
    adPending_ = false;
    if (revive) revive->SetInteractable(true);
    if (!error.empty()) {
        ToResults();
        return;
    }
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return;
    mgr->AddADCount();
    if (FiireSphere* ball = mgr->fireSphere.Get()) ball->ResetGame();
    // reviveCount is left as it is, so the next death of this run counts 2 and gets no offer.
    mgr->ChangeView(3);
    ShowScoreLabel();
    mgr->SendEvent("ad_revive");
}
