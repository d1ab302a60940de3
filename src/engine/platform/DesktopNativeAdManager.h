// The desktop stand-in of the app's Android native ad manager, "com.bytedance.android.NativeAdManager": it
// initialises the ad network and shows native ads as an interstitial window or a banner view.
//
//   AndroidJavaClass("com.bytedance.android.NativeAdManager").CallStatic<AndroidJavaObject>("getNativeAdManager")
//
// Methods: "initAD"(appId, productName, activity), "showNativeIntersititialAd"(activity, ad),
// "IntersititialViewOpen"(), "showNativeBannerAd"(activity, ad), "removeBannerView"(), "BannerViewOpen"().
// An ad object may answer "getViewerSeconds"(): the interstitial window then closes by itself that many
// seconds of game time after it opened, as a viewer would close it; otherwise it stays until Close is called.
// Showing without an ad object throws IllegalArgumentException, as the Android side would fail.
#pragma once

#include <string>

#include "engine/platform/AndroidBridge.h"

namespace engine {

class DesktopNativeAdManager {
public:
    static constexpr std::string_view kClass = "com.bytedance.android.NativeAdManager";

    struct State {
        int initCount = 0;
        std::string appId;
        std::string productName;
        bool interstitialOpen = false;
        double interstitialClosesAt = -1.0; // game time; negative: only a viewer's close ends it
        bool bannerShown = false;
        int interstitialShows = 0;
        int bannerShows = 0;
        int bannerRemovals = 0;
    };

    // The class definition for the bridge's built-in list.
    static AndroidClassDefinition Definition();
    // What the Android side shows now (its one manager object).
    static const State& state();
    // The viewer closes the window or the banner on the Android side.
    static void CloseInterstitial();
    static void CloseBanner();
    // Forgets everything shown (a fresh process).
    static void Reset();
};

} // namespace engine
