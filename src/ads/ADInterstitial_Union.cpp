/*
 * Keeps one loaded native interstitial in a wrapper, shows it on request and polls until its view
 * is gone. Loading fills the wrapper from the network's answer; showing sets checkClose, and the
 * update that finds the view closed runs OnAdClose, which ends the play through OnClose and drops
 * the wrapper, so the next play needs a new load.
 */
#include "ads/ADInterstitial_Union.h"

#include "ads/ADMgr_Union.h"
#include "ads/internal/LoadError.h"
#include "ads/internal/NativeAds.h"

namespace NXBasic::AD {

using namespace ByteDance::Union;

void ADInterstitial_Union::XInterstitial::OnNativeAdLoad(engine::AndroidJavaObject ads) {
    Interstitial_android = internal::FirstAd(ads);
}

void ADInterstitial_Union::XInterstitial::Show() {
    checkClose = internal::CallNativeManager(mgr, "showNativeIntersititialAd", &Interstitial_android);
}

void ADInterstitial_Union::XInterstitial::Dispose() {
    Interstitial_android = {};
    OnAdClose = nullptr;
    checkClose = false;
}

void ADInterstitial_Union::XInterstitial::OnUpdate() {
    if (!checkClose || internal::AskNativeManager(mgr, "IntersititialViewOpen")) return;
    // Cleared first, so later updates do not report the same close again.
    checkClose = false;
    auto close = OnAdClose; // the handler may release this wrapper
    if (close) close();
}

void ADInterstitial_Union::OnLoadBefore_() {
    mgr = dynamic_cast<ADMgr_Union*>(m_mgr);
}

void ADInterstitial_Union::LoadInner_() {
    if (Interstitial) Interstitial->Dispose();
    Interstitial = std::make_unique<XInterstitial>(mgr);
    if (!mgr) {
        OnLoadOver("no Union manager");
        return;
    }
    auto slot = internal::NativeSlot(Id(), 600, 600, AdSlotType::InteractionAd);
    mgr->AdNative()->LoadNativeAd(slot, std::dynamic_pointer_cast<INativeAdListener>(shared_from_this()));
}

void ADInterstitial_Union::OnError(int code, const std::string& message) {
    OnLoadOver(internal::LoadError(code, message));
}

void ADInterstitial_Union::OnNativeAdLoad(const engine::AndroidJavaObject& ads, const std::shared_ptr<NativeAd>&) {
    if (!Interstitial) Interstitial = std::make_unique<XInterstitial>(mgr);
    Interstitial->OnNativeAdLoad(ads);
    OnLoadOver(Interstitial->HasAd() ? "" : internal::kNoNativeAd);
}

void ADInterstitial_Union::PlayInner_() {
    if (!Interstitial || !Interstitial->HasAd()) {
        OnShowFail("");
        return;
    }
    std::weak_ptr<ADBase> self = weak_from_this();
    // The unit owns the wrapper that stores this handler, so a strong pointer here would keep both
    // alive until Dispose.
    Interstitial->OnAdClose = [self] {
        if (auto unit = self.lock()) unit->OnClose();
    };
    Interstitial->Show();
    // Without a view to poll no close would be noticed, so a failed Show must end the play here.
    if (!Interstitial->checkClose) {
        OnShowFail("");
        return;
    }
    OnShow();
}

void ADInterstitial_Union::OnUpdate_() {
    ADInterstitial::OnUpdate_();
    if (Interstitial) Interstitial->OnUpdate();
}

void ADInterstitial_Union::OnClose() {
    // Tested here as well as in the base, because without it a close outside a play would throw
    // away the ad loaded for the next one.
    if (!IsPlaying()) return;
    ADInterstitial::OnClose();
    if (Interstitial) Interstitial->Dispose();
    Interstitial.reset();
}

void ADInterstitial_Union::OnUnLoad_() {
    ADInterstitial::OnUnLoad_();
    if (Interstitial) Interstitial->Dispose();
    Interstitial.reset();
}

} // namespace NXBasic::AD
