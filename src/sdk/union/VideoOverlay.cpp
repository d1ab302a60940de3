#include "sdk/union/VideoOverlay.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "sdk/union/SimulatedNetwork.h"
#include "sdk/union/internal/VideoViewer.h"

namespace ByteDance::Union {

using namespace engine;

namespace {

Color Hex(const char* html) {
    Color c;
    Color::TryParseHtml(html, c);
    return c;
}

// A rectangle anchored at `anchor` of its parent (0..1 each way), its pivot there too, moved by `offset`.
RectTransform& Pin(GameObject& o, Transform& parent, Vector2 anchor, Vector2 size, Vector2 offset) {
    RectTransform& rt = *o.rectTransform();
    rt.SetParent(&parent, false);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(offset);
    return rt;
}

Text& Label(Transform& parent, const char* name, std::string_view text, int size, Vector2 anchor,
            Vector2 boxSize, Vector2 offset, Color color = Color::white()) {
    GameObject& o = GameObject::CreateUI(name);
    Pin(o, parent, anchor, boxSize, offset);
    Text& t = o.AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetColor(color);
    t.raycastTarget = false;
    return t;
}

std::string SecondsLeft(double seconds) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds))));
}

} // namespace

bool VideoOverlay::Wanted() {
    auto* e = Engine::Current();
    if (!e || !e->FindSystem<UISystem>() || !e->FindSystem<RenderSystem>()) return false;
    return e->display().drawable() || SimulatedNetwork::Instance().drawWithoutDisplay;
}

VideoOverlay* VideoOverlay::Current() {
    GameObject* o = GameObject::Find(kObjectName);
    return o && !o->IsDestroyed() ? o->GetComponent<VideoOverlay>() : nullptr;
}

VideoOverlay& VideoOverlay::Open(const std::string& unitId, double seconds, bool fails, std::string endLabel,
                                 std::function<bool()> alive, std::function<internal::VideoSteps()> steps) {
    GameObject& root = GameObject::CreateUI(kObjectName);
    DontDestroyOnLoad(root);
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    // The panel covers the screen and catches every press, so nothing reaches the game below.
    Image& panel = root.AddComponent<Image>();
    panel.SetColor(Hex("#0A0D1FF2"));
    Transform& t = root.transform();

    const float top = 48, side = 32;
    Label(t, "Title", "Ad", 56, {0.5f, 1}, {400, 72}, {0, -top - 40});
    Label(t, "Unit", unitId, 24, {0.5f, 1}, {400, 40}, {0, -top - 112}, Hex("#B8C0FF"));

    VideoOverlay& overlay = root.AddComponent<VideoOverlay>();
    overlay.countdown_ = &Label(t, "Countdown", SecondsLeft(seconds), 40, {0, 1}, {88, 88}, {side, -top});
    overlay.end_ = &Label(t, "EndLabel", endLabel, 56, {0.5f, 0.5f}, {600, 96}, {0, 0}, Hex("#FFD34D"));
    overlay.end_->gameObject().SetActive(false);

    GameObject& closeObject = GameObject::CreateUI("Close");
    Pin(closeObject, t, {1, 1}, {88, 88}, {-side, -top});
    Image& face = closeObject.AddComponent<Image>();
    face.SetColor(Hex("#3A4180"));
    face.SetCornerRadius(44);
    Label(closeObject.transform(), "Caption", "X", 40, {0.5f, 0.5f}, {88, 88}, {0, 0});
    overlay.close_ = &closeObject.AddComponent<Button>();
    overlay.close_->onClick.Add([&overlay] { overlay.Close(); });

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
    if (alive()) steps().closed();
}

void VideoOverlay::Finish() {
    done_ = true;
    gameObject().SetActive(false);
    engine::Destroy(&gameObject());
}

} // namespace ByteDance::Union
