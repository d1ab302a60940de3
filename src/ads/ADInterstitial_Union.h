// The Union network's interstitial: a native interaction ad drawn by the app's native ad manager. The unit
// watches the Android window each frame ("IntersititialViewOpen") and ends the play when it has closed.
#pragma once

#include <functional>
#include <memory>

#include "ads/ADInterstitial.h"
#include "engine/platform/AndroidJavaObject.h"
#include "sdk/union/AdListeners.h"

namespace NXBasic::AD {

class ADMgr_Union;

class ADInterstitial_Union : public ADInterstitial, public ByteDance::Union::INativeAdListener {
public:
    // The loaded native ad and the watch over its Android window.
    class XInterstitial {
    public:
        explicit XInterstitial(ADMgr_Union* mgr) : mgr(mgr) {}
        void OnNativeAdLoad(engine::AndroidJavaObject ads);
        bool HasAd() const { return !Interstitial_android.IsNull(); }
        void Show();
        void Dispose();
        // Fires OnAdClose once the Android window has closed.
        void OnUpdate();
        void OnAdDismiss() {
            if (OnAdClose) OnAdClose();
        }

        ADMgr_Union* mgr;
        engine::AndroidJavaObject Interstitial_android;
        bool checkClose = false;
        std::function<void()> OnAdClose;
    };

    void OnError(int code, const std::string& message) override;
    void OnNativeAdLoad(const engine::AndroidJavaObject& ads,
                        const std::shared_ptr<ByteDance::Union::NativeAd>&) override;
    void OnClose() override;

protected:
    void OnLoadBefore_() override;
    void OnUpdate_() override;
    void OnUnLoad_() override;
    void LoadInner_() override;
    void PlayInner_() override;

private:
    ADMgr_Union* mgr = nullptr;
    std::unique_ptr<XInterstitial> Interstitial;
};

} // namespace NXBasic::AD
