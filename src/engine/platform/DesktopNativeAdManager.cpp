/*
 * Keeps one process-wide record of what ads are showing and answers the bridge's calls on the
 * manager object from it. A show call checks its arguments, changes the record and then, when
 * views are drawn, builds the matching view. Closing only lowers a flag in the record; the
 * component on each view's root polls that flag in Update and destroys the view, so the record
 * leads and the view follows. The interstitial's timeout has no timer: it is applied whenever its
 * open flag is asked for.
 */
#include "engine/platform/DesktopNativeAdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/platform/AndroidJavaException.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// The one state shared by the manager's methods, the drawn views and the public static functions.
// It is made on first use, so it does not depend on the order of static initialisation.
DesktopNativeAdManager::State& Shown() {
    static DesktopNativeAdManager::State state;
    return state;
}

bool& DrawWithoutDisplay() {
    static bool on = false;
    return on;
}

Color Hex(const char* html) {
    Color c;
    Color::TryParseHtml(html, c);
    return c;
}

// Declared ahead because NativeAdView::Update needs it; the definition with the timeout rule is
// further down.
bool InterstitialOpen();

// A rectangle pinned at `anchor` of its parent (its pivot there too), moved by `offset`.
GameObject& Pinned(Transform& parent, std::string_view name, Vector2 anchor, Vector2 size, Vector2 offset) {
    GameObject& o = GameObject::CreateUI(std::string(name));
    RectTransform& rt = *o.rectTransform();
    rt.SetParent(&parent, false);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(offset);
    return o;
}

// A drawn view: it goes as soon as the Android side no longer shows it (closed, removed or timed out).
class NativeAdView : public Component {
public:
    // Chooses the flag that Update follows. OpenBannerView has to set it when it adds the
    // component, since a banner left at false would follow the interstitial's flag and vanish with
    // it.
    bool banner = false;

protected:
    void Update() override {
        // InterstitialOpen also applies the timeout, so a drawn window goes when its time is up
        // even if the game never asks.
        const bool open = banner ? Shown().bannerShown : InterstitialOpen();
        if (!open) Destroy(&gameObject());
    }
};

// Called before a view is built, so showing an ad twice replaces the view instead of stacking a
// second one. With no object of that name it does nothing.
void DestroyView(std::string_view name) {
    if (GameObject* o = GameObject::Find(name)) Destroy(o);
}

void OpenInterstitialView() {
    DestroyView(DesktopNativeAdManager::kInterstitialView);
    // The interstitial's order 31000 is above the banner's 30000, so the full-screen panel covers
    // the strip when both are up.
    GameObject& root = DesktopNativeAdManager::MakeView(DesktopNativeAdManager::kInterstitialView, 31000);
    root.AddComponent<Image>().SetColor(Hex("#0A0D1FF2")); // catches every press: nothing reaches the game
    root.AddComponent<NativeAdView>();
    DesktopNativeAdManager::MakeLabel(root.transform(), "Title", "Ad", 56, {0.5f, 0.5f}, {400, 96}, {0, 0});
    // Anchor and pivot are both the top right corner, so the button's own corner sits 32 units
    // left of the screen's and 48 below it. The handler only lowers the flag; the view is
    // destroyed at its next Update.
    DesktopNativeAdManager::MakeCloseButton(root.transform(), {1, 1}, {-32, -48},
                                            [] { DesktopNativeAdManager::CloseInterstitial(); });
}

void OpenBannerView() {
    DestroyView(DesktopNativeAdManager::kBannerView);
    GameObject& root = DesktopNativeAdManager::MakeView(DesktopNativeAdManager::kBannerView, 30000);
    root.AddComponent<NativeAdView>().banner = true;
    GameObject& strip = GameObject::CreateUI("Strip");
    RectTransform& rt = *strip.rectTransform();
    rt.SetParent(&root.transform(), false);
    // The anchors span the parent's bottom edge from left to right, so a width delta of 0 below
    // means exactly the parent's width, while 120 is the full height because both anchors have the
    // same y.
    rt.SetAnchors({0, 0}, {1, 0});
    rt.SetPivot({0.5f, 0});
    rt.SetSizeDelta({0, 120});
    rt.SetAnchoredPosition({0, 0});
    strip.AddComponent<Image>().SetColor(Hex("#1C2146EB"));
    DesktopNativeAdManager::MakeLabel(strip.transform(), "Title", "Ad", 32, {0.5f, 0.5f}, {400, 120}, {0, 0},
                                      Hex("#B8C0FF"));
}

// Throws both for a value of another kind and for a null object. The index is not checked, so i
// must be below the number of arguments, and the returned reference lives only as long as args.
const AndroidObjectPtr& RequireObject(std::span<const AndroidValue> args, size_t i, std::string_view method,
                                      std::string_view what) {
    const auto* object = std::get_if<AndroidObjectPtr>(&args[i]);
    if (!object || !*object)
        throw AndroidJavaException("java.lang.IllegalArgumentException: " + std::string(method) + " needs " +
                                   std::string(what) + ", not " + std::string(AndroidKindName(args[i])));
    return *object;
}

// Gives the seconds after which the window closes by itself, or -1 for no timeout. An ad that
// throws AndroidJavaException and an answer that is neither double nor float both end at -1.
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
    // With an ad opened at game time 10 that answers 5 seconds, interstitialClosesAt is 15: at
    // 14.9 the window is open, at 15 it is closed. The test for >= 0 is needed because -1 would
    // otherwise count as long past.
    if (s.interstitialOpen && s.interstitialClosesAt >= 0.0 && Time::Clock().Time() >= s.interstitialClosesAt)
        s.interstitialOpen = false;
    return s.interstitialOpen;
}

// The object itself holds no data, since its methods work on Shown(). They index args by position,
// so the count given to each Define must match the positions its lambda reads.
AndroidObjectPtr MakeManager() {
    auto m = std::make_shared<AndroidInstance>(std::string(DesktopNativeAdManager::kClass));
    m->Define("initAD", 3, [](std::span<const AndroidValue> args) {
        auto& s = Shown();
        const auto* app = std::get_if<std::string>(&args[0]);
        const auto* product = std::get_if<std::string>(&args[1]);
        if (!app || !product)
            throw AndroidJavaException("java.lang.IllegalArgumentException: initAD needs two strings");
        // Checked before anything is stored, so a rejected call leaves the count and both names as
        // they were.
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
        // A second show while the window is open starts the time again from now. An answer of 0
        // makes the window count as closed at the very next query.
        s.interstitialClosesAt = seconds >= 0.0 ? Time::Clock().Time() + seconds : -1.0;
        ++s.interstitialShows;
        // The flag is raised before the view is built, because the view destroys itself at the
        // first Update that finds it down.
        if (DesktopNativeAdManager::ViewsDrawn()) OpenInterstitialView();
        return AndroidValue();
    });
    m->Define("IntersititialViewOpen", 0, [](auto) { return AndroidValue(InterstitialOpen()); });
    m->Define("showNativeBannerAd", 2, [](std::span<const AndroidValue> args) {
        RequireObject(args, 0, "showNativeBannerAd", "the current activity");
        RequireObject(args, 1, "showNativeBannerAd", "a native ad");
        auto& s = Shown();
        s.bannerShown = true;
        ++s.bannerShows;
        if (DesktopNativeAdManager::ViewsDrawn()) OpenBannerView();
        return AndroidValue();
    });
    m->Define("removeBannerView", 0, [](auto) {
        auto& s = Shown();
        // Lowering the flag is enough to take a drawn strip away at its next Update. The removal
        // is counted even when no banner was shown.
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
    // The lambda shares ownership of the manager, so it lives as long as the definition and each
    // call returns the same object.
    definition.staticMethods["getNativeAdManager"] = [manager](auto) { return AndroidValue(manager); };
    return definition;
}

const DesktopNativeAdManager::State& DesktopNativeAdManager::state() {
    // Called for its side effect: an overdue timeout is applied first, so the returned state does
    // not show a window past its closing time.
    InterstitialOpen();
    return Shown();
}

void DesktopNativeAdManager::CloseInterstitial() {
    // The old closing time may stay behind: it is read only while the flag is up, and the next
    // show sets it anew.
    Shown().interstitialOpen = false;
}

// Unlike "removeBannerView" this leaves bannerRemovals alone, so that counter tells the game's
// removals from the viewer's closes.
void DesktopNativeAdManager::CloseBanner() {
    Shown().bannerShown = false;
}

// Views still drawn find their flags down and go at their next Update. The manager object stays
// usable because it reads the state afresh in each call.
void DesktopNativeAdManager::Reset() {
    Shown() = State{};
    DrawWithoutDisplay() = false;
}

bool DesktopNativeAdManager::ViewsDrawn() {
    auto* e = Engine::Current();
    // Without an engine or one of the two systems nothing is drawn, even when
    // SetDrawWithoutDisplay(true) was called; that switch replaces only the drawable display.
    if (!e || !e->FindSystem<UISystem>() || !e->FindSystem<RenderSystem>()) return false;
    return e->display().drawable() || DrawWithoutDisplay();
}

void DesktopNativeAdManager::SetDrawWithoutDisplay(bool on) {
    DrawWithoutDisplay() = on;
}

GameObject& DesktopNativeAdManager::MakeView(std::string_view name, int sortingOrder) {
    GameObject& root = GameObject::CreateUI(std::string(name));
    DontDestroyOnLoad(root);
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return root;
}

Text& DesktopNativeAdManager::MakeLabel(Transform& parent, std::string_view name, std::string_view text,
                                        int size, Vector2 anchor, Vector2 box, Vector2 offset, Color color) {
    Text& t = Pinned(parent, name, anchor, box, offset).AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetColor(color);
    // The caption of a close button lies over the button's face, so as a raycast target it would
    // take the presses meant for the button.
    t.raycastTarget = false;
    return t;
}

Button& DesktopNativeAdManager::MakeCloseButton(Transform& parent, Vector2 anchor, Vector2 offset,
                                                std::function<void()> onClose) {
    GameObject& o = Pinned(parent, "Close", anchor, {88, 88}, offset);
    Image& face = o.AddComponent<Image>();
    face.SetColor(Hex("#3A4180"));
    // Half of the 88 unit side, which turns the square face into a circle.
    face.SetCornerRadius(44);
    MakeLabel(o.transform(), "Caption", "X", 40, {0.5f, 0.5f}, {88, 88}, {0, 0});
    Button& b = o.AddComponent<Button>();
    b.onClick.Add(std::move(onClose));
    return b;
}

} // namespace engine
