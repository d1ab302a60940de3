// The Union network's full-screen video unit.
#pragma once

#include <memory>

#include "ads/ADInterstitialVideo.h"
#include "sdk/union/AdListeners.h"
#include "sdk/union/FullScreenVideoAd.h"

namespace NXBasic::AD {

class ADMgr_Union;

// One object is the unit and both SDK listeners, so the SDK's load and play callbacks land
// directly in the unit's own state changes.
class ADInterstitialVideo_Union : public ADInterstitialVideo,
                                  public ByteDance::Union::IFullScreenVideoAdListener,
                                  public ByteDance::Union::IFullScreenVideoAdInteractionListener {
public:
    void OnError(int code, const std::string& message) override;
    void OnFullScreenVideoAdLoad(std::shared_ptr<ByteDance::Union::FullScreenVideoAd> ad) override;
    void OnAdShow() override { OnShow(); }
    // Named with its base class, so the call bypasses virtual dispatch and runs that version.
    void OnAdClose() override { ADInterstitialVideo::OnClose(); }
    void OnVideoError() override { OnShowFail(""); }

protected:
    void OnLoadBefore_() override;
    void OnUnLoad_() override;
    void LoadInner_() override;
    void PlayInner_() override;

private:
    void Release();

    ADMgr_Union* mgr = nullptr;
    // Shares its name with the SDK type, so the type is written with its full namespace here.
    std::shared_ptr<ByteDance::Union::FullScreenVideoAd> FullScreenVideoAd;
};

} // namespace NXBasic::AD
