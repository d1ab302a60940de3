// The results screen: the run's score and gold, the run's report to analytics, the video that triples the
// gold, and the way back to the start screen with the game reset; the coins fly to the gold label as it
// closes.
//
// The run's gold is never negative, and it is paid once: 1x on "again" or after a failed video, 3x after
// the reward (then "again" waits for the gold pulse to end, and later results are ignored).
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/UIOBBase.h"

class UIGetAward;

class UIRestGame final : public UIOBBase {
public:
    engine::Ref<engine::Text> goldTxt, curTxt;
    engine::Ref<engine::Button> againStart, watchAd;
    engine::Ref<UIGetAward> awardGo;
    engine::Ref<engine::GameObject> goldEndPos;

    void WatchAdGetAward();
    void AgainStart();
    void OnLoadResult(int rule, const std::string& error);
    void OnResult(int rule, const std::string& error);
    void CrateGold();
    engine::Routine AddScore();

    // The score band an event is named after ("Grade" + band); 0 from 500 up.
    static int ScoreBand(float score);
    // The gold this run pays once (before any multiplier).
    int runGold() const { return runGold_; }
    bool paid() const { return paid_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BackToStart();

    int runGold_ = 0;
    bool adPending_ = false, paid_ = false;
};
