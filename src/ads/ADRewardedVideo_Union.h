// The Union network's rewarded video unit. The reward follows the video's completion, not the network's
// reward check.
#pragma once

#include <memory>

#include "ads/ADRewardedVideo.h"
#include "sdk/union/AdListeners.h"
#include "sdk/union/RewardVideoAd.h"

namespace NXBasic::AD {

class ADMgr_Union;

// The unit listens for its own load and play events. It must be held by a shared pointer, as it
// hands itself to the SDK through shared_from_this.
class ADRewardedVideo_Union : public ADRewardedVideo,
                              public ByteDance::Union::IRewardVideoAdListener,
                              public ByteDance::Union::IRewardAdInteractionListener {
public:
    void OnError(int code, const std::string& message) override;
    void OnRewardVideoAdLoad(std::shared_ptr<ByteDance::Union::RewardVideoAd> ad) override;
    void OnAdShow() override { OnShow(); }
    void OnAdClose() override { ADRewardedVideo::OnClose(); }
    // Only stores the completion; OnClose reads it for the result, so this must arrive before
    // OnAdClose to count.
    void OnVideoComplete() override { PlayResult(true); }
    void OnVideoError() override { OnShowFail(""); }

protected:
    void OnLoadBefore_() override;
    void OnUnLoad_() override;
    void LoadInner_() override;
    void PlayInner_() override;

private:
    void Release();

    ADMgr_Union* mgr = nullptr;
    // Null from the start of a load until the SDK delivers the ad.
    std::shared_ptr<ByteDance::Union::RewardVideoAd> rewardedAd;
};

} // namespace NXBasic::AD
