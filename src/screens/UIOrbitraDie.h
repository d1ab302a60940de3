// The death screen: the run's score (celebrated and sent to the leaderboard on a new best) and, for five
// seconds shown by the countdown ring, one revive paid by a rewarded video; then the results screen.
//
// One revive per run: the count grows before the video is asked to load, so a load result that comes at
// once and one that comes later see the same count. Only a result this screen asked for is taken.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/UIOBBase.h"

class UIOrbitraDie final : public UIOBBase {
public:
    engine::Ref<engine::Button> revive, tryagainTwo;
    engine::Ref<engine::Image> cirl; // the countdown ring
    engine::Ref<engine::Text> newrecord;
    engine::Ref<engine::GameObject> tvGo, title_go;
    int reviveCount = 0;
    bool beginTime = false;
    float waitTime = kWait;

    static constexpr float kWait = 5.0f;

    void WatchADRevive();
    void WatchADAgainGame();
    void OnLoadResult(int rule, const std::string& error);
    void OnResult(int rule, const std::string& error);

    bool adPending() const { return adPending_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ShowScoreLabel();
    void ToResults();

    bool adPending_ = false;
};
