/*
 * Loads and shows a full-screen video through the Union SDK, with the unit itself as listener.
 * LoadInner_ sends the request; OnError or OnFullScreenVideoAdLoad answers it and hands the
 * outcome to OnLoadOver. The ad object kept from that answer is what PlayInner_ shows, until the
 * next load or the unload disposes of it.
 */
#include "ads/ADInterstitialVideo_Union.h"

#include "ads/ADMgr_Union.h"
#include "ads/internal/LoadError.h"

namespace NXBasic::AD {

using namespace ByteDance::Union;

void ADInterstitialVideo_Union::OnLoadBefore_() {
    mgr = dynamic_cast<ADMgr_Union*>(m_mgr);
}

void ADInterstitialVideo_Union::Release() {
    if (FullScreenVideoAd) FullScreenVideoAd->Dispose();
    FullScreenVideoAd.reset();
}

void ADInterstitialVideo_Union::OnUnLoad_() {
    ADInterstitialVideo::OnUnLoad_();
    Release();
}

void ADInterstitialVideo_Union::LoadInner_() {
    Release();
    if (!mgr) {
        OnLoadOver("no Union manager");
        return;
    }
    AdSlot slot = AdSlot::Builder()
                      .SetCodeId(Id())
                      .SetSupportDeepLink(true)
                      .SetImageAcceptedSize(1080, 1920)
                      .SetOrientation(mgr->ADOrientation())
                      .Build();
    auto self = std::dynamic_pointer_cast<IFullScreenVideoAdListener>(shared_from_this());
    mgr->AdNative()->LoadFullScreenVideoAd(slot, self);
}

void ADInterstitialVideo_Union::OnError(int code, const std::string& message) {
    OnLoadOver(internal::LoadError(code, message));
}

void ADInterstitialVideo_Union::OnFullScreenVideoAdLoad(
    std::shared_ptr<ByteDance::Union::FullScreenVideoAd> ad) {
    // Stored before OnLoadOver, because its callback may call Play at once and PlayInner_ needs
    // the object.
    FullScreenVideoAd = std::move(ad);
    OnLoadOver("");
}

void ADInterstitialVideo_Union::PlayInner_() {
    if (!FullScreenVideoAd) {
        // ADBase turns the empty text into "ShowFail".
        OnShowFail("");
        return;
    }
    FullScreenVideoAd->SetFullScreenVideoAdInteractionListener(
        std::dynamic_pointer_cast<IFullScreenVideoAdInteractionListener>(shared_from_this()));
    FullScreenVideoAd->ShowFullScreenVideoAd();
}

} // namespace NXBasic::AD
