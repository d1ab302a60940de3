#include "sdk/union/VideoOverlay.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/platform/DesktopNativeAdManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/union/internal/VideoViewer.h"

namespace ByteDance::Union {

using namespace engine;

namespace {

// The overlays opened and not yet destroyed, in the order they opened (the engine's order of objects), so
// that finding the open one needs no search by name over every object. Main thread only. Never destroyed:
// its references may outlive the pools their records come from at exit.
std::vector<Ref<VideoOverlay>>& Opened() {
    static auto* opened = new std::vector<Ref<VideoOverlay>>();
    return *opened;
}

// Rounds up, so time still left never reads 0: 14.2 s gives "15" and 0.3 s gives "1". Negative
// time counts as 0.
std::string SecondsLeft(double seconds) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds))));
}

} // namespace

bool VideoOverlay::Wanted() {
    return DesktopNativeAdManager::ViewsDrawn();
}

VideoOverlay* VideoOverlay::Current() {
    auto& opened = Opened();
    if (opened.empty()) return nullptr;
    std::erase_if(opened, [](const Ref<VideoOverlay>& r) { return !r.Get(); });
    Engine* engine = Engine::Current();
    for (const Ref<VideoOverlay>& r : opened) {
        GameObject& o = r.Get()->gameObject();
        if (&o.engine() == engine && o.activeInHierarchy() && !o.IsDestroyed())
            return o.GetComponent<VideoOverlay>();
    }
    return nullptr;
}

VideoOverlay& VideoOverlay::Open(const std::string& unitId, double seconds, bool fails, std::string endLabel,
                                 std::function<bool()> alive, std::function<internal::VideoSteps()> steps) {
    using Views = DesktopNativeAdManager;
    GameObject& root = Views::MakeView(kObjectName, kSortingOrder);
    // The panel covers the screen and catches every press, so nothing reaches the game below.
    Image& panel = root.AddComponent<Image>();
    Color dark;
    Color::TryParseHtml("#0A0D1FF2", dark);
    panel.SetColor(dark);
    Transform& t = root.transform();

    const float top = 48, side = 32;
    Color secondary, gold;
    Color::TryParseHtml("#B8C0FF", secondary);
    Color::TryParseHtml("#FFD34D", gold);
    Views::MakeLabel(t, "Title", "Ad", 56, {0.5f, 1}, {400, 72}, {0, -top - 40});
    Views::MakeLabel(t, "Unit", unitId, 24, {0.5f, 1}, {400, 40}, {0, -top - 112}, secondary);

    VideoOverlay& overlay = root.AddComponent<VideoOverlay>();
    Opened().emplace_back(overlay);
    overlay.countdown_ =
        &Views::MakeLabel(t, "Countdown", SecondsLeft(seconds), 40, {0, 1}, {88, 88}, {side, -top});
    overlay.end_ = &Views::MakeLabel(t, "EndLabel", endLabel, 56, {0.5f, 0.5f}, {600, 96}, {0, 0}, gold);
    overlay.end_->gameObject().SetActive(false);
    overlay.close_ = &Views::MakeCloseButton(t, {1, 1}, {-side, -top}, [&overlay] { overlay.Close(); });

    const double now = Time::Clock().Time();
    overlay.endsAt_ = now + std::max(0.0, seconds);
    overlay.failsAt_ = fails ? now + std::max(0.0, seconds) / 2 : -1.0;
    overlay.alive_ = std::move(alive);
    overlay.steps_ = std::move(steps);
    return overlay;
}

void VideoOverlay::Update() {
    if (done_) return;
    if (!alive_()) { // the ad was released or its listener went: nothing more is told
        Finish();
        return;
    }
    const double now = Time::Clock().Time();
    // Tested before the end, so a failing video of zero length, whose two deadlines coincide,
    // still fails.
    if (failsAt_ >= 0 && now >= failsAt_) {
        Finish();
        steps_().failed();
        return;
    }
    if (!ended_ && now >= endsAt_) {
        ended_ = true;
        end_->gameObject().SetActive(true);
        countdown_->gameObject().SetActive(false);
    }
    if (!ended_) countdown_->SetText(SecondsLeft(endsAt_ - now));
}

void VideoOverlay::Close() {
    if (done_) return;
    // Copies: the listener may release the ad or open another video while it is told.
    auto alive = alive_;
    auto steps = steps_;
    const bool completed = ended_;
    Finish();
    if (!alive()) return;
    if (completed)
        steps().completed();
    else
        steps().skipped();
    // Asked again because the step just told may have released the ad; the steps are fetched anew
    // for the same reason.
    if (alive()) steps().closed();
}

void VideoOverlay::Finish() {
    // Set first, so a later Update or Close on this overlay returns at once.
    done_ = true;
    gameObject().SetActive(false);
    engine::Destroy(&gameObject());
}

} // namespace ByteDance::Union
