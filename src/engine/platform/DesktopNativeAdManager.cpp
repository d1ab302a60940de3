#include "engine/platform/DesktopNativeAdManager.h"

#include "engine/core/Time.h"
#include "engine/platform/AndroidJavaException.h"

namespace engine {

namespace {

DesktopNativeAdManager::State& Shown() {
    static DesktopNativeAdManager::State state;
    return state;
}

const AndroidObjectPtr& RequireObject(std::span<const AndroidValue> args, size_t i, std::string_view method,
                                      std::string_view what) {
    const auto* object = std::get_if<AndroidObjectPtr>(&args[i]);
    if (!object || !*object)
        throw AndroidJavaException("java.lang.IllegalArgumentException: " + std::string(method) + " needs " +
                                   std::string(what) + ", not " + std::string(AndroidKindName(args[i])));
    return *object;
}

double ViewerSeconds(const AndroidObjectPtr& ad) {
    try {
        AndroidValue v = ad->Call("getViewerSeconds", {});
        if (auto* d = std::get_if<double>(&v)) return *d;
        if (auto* f = std::get_if<float>(&v)) return *f;
    } catch (const AndroidJavaException&) {
        // An ad without a viewer: the window stays until it is closed.
    }
    return -1.0;
}

bool InterstitialOpen() {
    auto& s = Shown();
    if (s.interstitialOpen && s.interstitialClosesAt >= 0.0 && Time::Clock().Time() >= s.interstitialClosesAt)
        s.interstitialOpen = false;
    return s.interstitialOpen;
}

AndroidObjectPtr MakeManager() {
    auto m = std::make_shared<AndroidInstance>(std::string(DesktopNativeAdManager::kClass));
    m->Define("initAD", 3, [](std::span<const AndroidValue> args) {
        auto& s = Shown();
        const auto* app = std::get_if<std::string>(&args[0]);
        const auto* product = std::get_if<std::string>(&args[1]);
        if (!app || !product)
            throw AndroidJavaException("java.lang.IllegalArgumentException: initAD needs two strings");
        RequireObject(args, 2, "initAD", "the current activity");
        ++s.initCount;
        s.appId = *app;
        s.productName = *product;
        return AndroidValue();
    });
    m->Define("showNativeIntersititialAd", 2, [](std::span<const AndroidValue> args) {
        RequireObject(args, 0, "showNativeIntersititialAd", "the current activity");
        const auto& ad = RequireObject(args, 1, "showNativeIntersititialAd", "a native ad");
        auto& s = Shown();
        double seconds = ViewerSeconds(ad);
        s.interstitialOpen = true;
        s.interstitialClosesAt = seconds >= 0.0 ? Time::Clock().Time() + seconds : -1.0;
        ++s.interstitialShows;
        return AndroidValue();
    });
    m->Define("IntersititialViewOpen", 0, [](auto) { return AndroidValue(InterstitialOpen()); });
    m->Define("showNativeBannerAd", 2, [](std::span<const AndroidValue> args) {
        RequireObject(args, 0, "showNativeBannerAd", "the current activity");
        RequireObject(args, 1, "showNativeBannerAd", "a native ad");
        auto& s = Shown();
        s.bannerShown = true;
        ++s.bannerShows;
        return AndroidValue();
    });
    m->Define("removeBannerView", 0, [](auto) {
        auto& s = Shown();
        s.bannerShown = false;
        ++s.bannerRemovals;
        return AndroidValue();
    });
    m->Define("BannerViewOpen", 0, [](auto) { return AndroidValue(Shown().bannerShown); });
    return m;
}

} // namespace

AndroidClassDefinition DesktopNativeAdManager::Definition() {
    AndroidClassDefinition definition;
    auto manager = MakeManager(); // one manager for the life of the process, as the app keeps it
    definition.staticMethods["getNativeAdManager"] = [manager](auto) { return AndroidValue(manager); };
    return definition;
}

const DesktopNativeAdManager::State& DesktopNativeAdManager::state() {
    InterstitialOpen();
    return Shown();
}

void DesktopNativeAdManager::CloseInterstitial() {
    Shown().interstitialOpen = false;
}

void DesktopNativeAdManager::CloseBanner() {
    Shown().bannerShown = false;
}

void DesktopNativeAdManager::Reset() {
    Shown() = State{};
}

} // namespace engine
