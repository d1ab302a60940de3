/*
 * Loads one native banner at a time, shows it and notices its closing by polling. LoadInner_ makes
 * a wrapper and asks the network, which answers through OnNativeAdLoad or OnError; PlayInner_ then
 * shows the stored ad. While checkClose is set, each update asks whether the view is still open,
 * and the first no runs OnAdClose, which ends the play through OnViewClosed.
 */
#include "ads/ADBanner_Union.h"

#include "ads/ADMgr_Union.h"
#include "ads/internal/LoadError.h"
#include "ads/internal/NativeAds.h"

namespace NXBasic::AD {

using namespace ByteDance::Union;

void ADBanner_Union::XBannerAD::OnNativeAdLoad(engine::AndroidJavaObject ads) {
    bannerView_android = internal::FirstAd(ads);
}

void ADBanner_Union::XBannerAD::Show() {
    checkClose = internal::CallNativeManager(mgr, "showNativeBannerAd", &bannerView_android);
}

void ADBanner_Union::XBannerAD::Dispose() {
    OnAdClose = nullptr;
    checkClose = false;
    internal::CallNativeManager(mgr, "removeBannerView");
}

void ADBanner_Union::XBannerAD::OnUpdate() {
    if (!checkClose || internal::AskNativeManager(mgr, "BannerViewOpen")) return;
    // Cleared before the handler runs, so one closed view is reported once.
    checkClose = false;
    auto close = OnAdClose; // the handler may release this wrapper
    if (close) close();
}

void ADBanner_Union::OnLoadBefore_() {
    mgr = dynamic_cast<ADMgr_Union*>(m_mgr);
}

void ADBanner_Union::Release() {
    if (bannerView) bannerView->Dispose();
    bannerView.reset();
}

void ADBanner_Union::LoadInner_() {
    Release();
    bannerView = std::make_unique<XBannerAD>(mgr);
    if (!mgr) {
        OnLoadOver("no Union manager");
        return;
    }
    auto slot = internal::NativeSlot(Id(), 600, 150, AdSlotType::Banner);
    mgr->AdNative()->LoadNativeAd(slot, std::dynamic_pointer_cast<INativeAdListener>(shared_from_this()));
}

void ADBanner_Union::OnError(int code, const std::string& message) {
    OnLoadOver(internal::LoadError(code, message));
}

void ADBanner_Union::OnNativeAdLoad(const engine::AndroidJavaObject& ads, const std::shared_ptr<NativeAd>&) {
    // The wrapper made by LoadInner_ is gone if Release ran while the network was loading; the ad
    // then needs a new one to hold it.
    if (!bannerView) bannerView = std::make_unique<XBannerAD>(mgr);
    bannerView->OnNativeAdLoad(ads);
    ADBanner::OnLoadOver(bannerView->HasAd() ? "" : internal::kNoNativeAd);
}

void ADBanner_Union::PlayInner_() {
    if (!bannerView || !bannerView->HasAd()) {
        OnShowFail("");
        return;
    }
    std::weak_ptr<ADBase> self = weak_from_this();
    bannerView->OnAdClose = [self] {
        if (auto unit = self.lock()) static_cast<ADBanner_Union&>(*unit).OnViewClosed();
    };
    bannerView->Show();
    // checkClose also tells how Show went: left false, the view would never be polled and no close
    // would end the play, so the play fails here.
    if (!bannerView->checkClose) {
        OnShowFail("");
        return;
    }
    OnShow();
}

void ADBanner_Union::OnUpdate_() {
    ADBanner::OnUpdate_();
    if (bannerView) bannerView->OnUpdate();
}

void ADBanner_Union::OnClose() {
    ADBanner::OnClose();
    Release();
}

void ADBanner_Union::OnViewClosed() {
    if (!IsPlaying()) return;
    OnClose();
    SendResult_("");
}

void ADBanner_Union::OnUnLoad_() {
    ADBanner::OnUnLoad_();
    Release();
}

} // namespace NXBasic::AD
