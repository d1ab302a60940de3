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
//
// When the engine draws (ViewsDrawn), the views are drawn with the UI toolkit above everything: the
// interstitial as a full-screen panel with a close button (the viewer's close), the banner as a strip at
// the bottom of the screen. Headless, only the state below changes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/platform/AndroidBridge.h"

namespace engine {

class Button;
class GameObject;
class Text;
class Transform;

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

    // Whether ad views are drawn now: a UISystem and a RenderSystem are installed and the display is
    // drawable, or drawing without a display was asked for (headless runs that lay the views out).
    static bool ViewsDrawn();
    static void SetDrawWithoutDisplay(bool on);

    // The parts ad views are made of. A view: a root canvas at `sortingOrder` (CanvasScaler at 720 x 1280),
    // kept across scene loads. A label: centred text in a box pinned at `anchor` of its parent (pivot
    // there too), moved by `offset`; it lets presses through. A close button: an 88 x 88 round "X".
    static GameObject& MakeView(std::string_view name, int sortingOrder);
    static Text& MakeLabel(Transform& parent, std::string_view name, std::string_view text, int size,
                           Vector2 anchor, Vector2 box, Vector2 offset, Color color = Color::white());
    static Button& MakeCloseButton(Transform& parent, Vector2 anchor, Vector2 offset,
                                   std::function<void()> onClose);
    static constexpr std::string_view kInterstitialView = "NativeInterstitialView";
    static constexpr std::string_view kBannerView = "NativeBannerView";
};

} // namespace engine
