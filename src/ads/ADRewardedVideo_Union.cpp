/*
 * Requests a rewarded video from the SDK loader, keeps the loaded ad and shows it. LoadInner_
 * drops the old ad and passes the unit as listener; OnRewardVideoAdLoad or OnError then answers
 * the load. PlayInner_ registers the unit again, this time for the events of the play.
 */
#include "ads/ADRewardedVideo_Union.h"

#include "ads/ADMgr_Union.h"
#include "ads/internal/LoadError.h"

namespace NXBasic::AD {

using namespace ByteDance::Union;

void ADRewardedVideo_Union::OnLoadBefore_() {
    // Null when the manager is of another class; LoadInner_ then fails the load.
    mgr = dynamic_cast<ADMgr_Union*>(m_mgr);
}

void ADRewardedVideo_Union::Release() {
    if (rewardedAd) rewardedAd->Dispose();
    rewardedAd.reset();
}

void ADRewardedVideo_Union::OnUnLoad_() {
    ADRewardedVideo::OnUnLoad_();
    Release();
}

void ADRewardedVideo_Union::LoadInner_() {
    // The old ad goes first, so a failed load leaves nothing to play.
    Release();
    if (!mgr) {
        OnLoadOver("no Union manager");
        return;
    }
    AdSlot slot = AdSlot::Builder()
                      .SetCodeId(Id())
                      .SetUserID(ADMgr_Union::UserId())
                      .SetSupportDeepLink(true)
                      .SetImageAcceptedSize(1080, 1920)
                      .SetOrientation(mgr->ADOrientation())
                      .Build();
    auto self = std::dynamic_pointer_cast<IRewardVideoAdListener>(shared_from_this());
    mgr->AdNative()->LoadRewardVideoAd(slot, self);
}

void ADRewardedVideo_Union::OnError(int code, const std::string& message) {
    OnLoadOver(internal::LoadError(code, message));
}

void ADRewardedVideo_Union::OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) {
    rewardedAd = std::move(ad);
    OnLoadOver("");
}

void ADRewardedVideo_Union::PlayInner_() {
    if (!rewardedAd) {
        OnShowFail("");
        return;
    }
    // Set before showing, so that the unit hears the play from its first event.
    rewardedAd->SetRewardAdInteractionListener(
        std::dynamic_pointer_cast<IRewardAdInteractionListener>(shared_from_this()));
    rewardedAd->ShowRewardVideoAd();
}

} // namespace NXBasic::AD
