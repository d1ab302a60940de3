/*
 * Runs one rule's load cycles and plays over its list of ads. Load asks the ads in turn, and
 * OnLoadOverCall keeps the first that succeeds as cur; Play starts cur, and OnResult passes on
 * what it reports. State is updated before an answer goes out, because the answer may call back
 * into the rule.
 */
#include "ads/ADRule.h"

#include "engine/core/Time.h"

namespace NXBasic::AD {

bool ADRule::Contains(const ADOuterwear& ado) const {
    for (const auto& a : Ads)
        if (a.get() == &ado) return true;
    return false;
}

void ADRule::AnswerLoad(const std::string& error) {
    if (OnLoadResult) OnLoadResult(Id, error);
}

void ADRule::AnswerPlay(const std::string& error) {
    if (OnPlayResult) OnPlayResult(Id, error);
}

void ADRule::Load() {
    if (isPlaying) {
        AnswerLoad(kIsPlaying);
        return;
    }
    loaded = false;
    cur = nullptr;
    loadcount = 0;
    answered_.clear();
    // A nested Load raises the number; the outer loop then sees the difference and stops.
    const int cycle = ++cycle_;
    // A unit may answer during its Load, and what the answer calls may rebuild the rules or load again.
    auto ads = Ads;
    for (auto& ado : ads) {
        if (cleared_ || cycle != cycle_) break;
        if (ado->ADPlayer)
            ado->ADPlayer->Load();
        else
            OnLoadOverCall(*ado, kNoLoad);
    }
}

void ADRule::OnLoadOverCall(ADOuterwear& ado, const std::string& error) {
    // Here loaded means that the cycle has its answer, even after a total failure; later answers
    // are dropped.
    if (loaded || cleared_) return;
    if (!error.empty()) {
        // One failure per ad and cycle: a unit shared with another rule may answer that rule's loads too.
        for (const ADOuterwear* a : answered_)
            if (a == &ado) return;
        answered_.push_back(&ado);
    }
    ++loadcount;
    if (error.empty()) {
        loaded = true;
        for (auto& a : Ads)
            if (a.get() == &ado) cur = a;
        AnswerLoad("");
        return;
    }
    // With three ads, the first two failures wait and the third answers with its own error.
    if (loadcount < static_cast<int>(Ads.size())) return;
    loaded = true;
    cur = nullptr;
    AnswerLoad(error);
}

void ADRule::Play() {
    if (isPlaying) {
        AnswerPlay(kIsPlaying);
        return;
    }
    if (engine::Time::realtimeSinceStartup() < nextPlayTime) {
        AnswerPlay(kInCD);
        return;
    }
    if (!cur || !cur->CanPlay()) {
        cur = nullptr; // another rule may have played the ad meanwhile
        AnswerPlay(kNoLoad);
        return;
    }
    isPlaying = true;
    // The cooldown runs from the start of the play: at 100 s with PlayDur 30, plays are refused
    // before 130 s.
    nextPlayTime = engine::Time::realtimeSinceStartup() + PlayDur;
    auto playing = cur;
    playing->Play();
}

void ADRule::OnResult(ADOuterwear& ado, const std::string& error) {
    if (!cur || cur.get() != &ado) return;
    if (!isPlaying) {
        cur = nullptr;
        return;
    }
    // An ad that still plays after its result, such as a native one reporting each showing, keeps
    // the rule playing.
    if (!ado.IsPlaying()) {
        cur = nullptr;
        isPlaying = false;
    }
    AnswerPlay(error);
}

void ADRule::Close() {
    if (!cur) return;
    // cur is emptied before the ad closes, so OnResult ignores what the closing reports and no
    // play answer follows.
    auto closing = std::move(cur);
    cur = nullptr;
    isPlaying = false;
    closing->Close();
}

void ADRule::Clear() {
    cleared_ = true;
    Ads.clear();
    cur = nullptr;
    isPlaying = false;
    loaded = true;
    loadcount = 0;
}

} // namespace NXBasic::AD
