// The Union network's banner: a native banner drawn by the app's native ad manager. Every reload removes
// the banner on screen first. The unit watches the banner view each frame ("BannerViewOpen"); a banner
// closed on the Android side ends the play with a last success.
#pragma once

#include <functional>
#include <memory>

#include "ads/ADBanner.h"
#include "engine/platform/AndroidJavaObject.h"
#include "sdk/union/AdListeners.h"

namespace NXBasic::AD {

class ADMgr_Union;

class ADBanner_Union : public ADBanner, public ByteDance::Union::INativeAdListener {
public:
    class XBannerAD {
    public:
        explicit XBannerAD(ADMgr_Union* mgr) : mgr(mgr) {}
        void OnNativeAdLoad(engine::AndroidJavaObject ads);
        bool HasAd() const { return !bannerView_android.IsNull(); }
        void Show();
        // Removes the banner view.
        void Dispose();
        void OnUpdate();
        void OnAdDismiss() {
            if (OnAdClose) OnAdClose();
        }

        ADMgr_Union* mgr;
        engine::AndroidJavaObject bannerView_android;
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
    void Release();
    // The banner was closed on the Android side.
    void OnViewClosed();

    ADMgr_Union* mgr = nullptr;
    std::unique_ptr<XBannerAD> bannerView;
};

} // namespace NXBasic::AD
