/*
 * Presses buttons through queued pointer events, alternating between two kinds of frame. Normally
 * Update asks Choice for a button and waits until the same one has been the answer for thinkTime,
 * then queues a press; the next frame only queues the release. Choice also counts deaths, and that
 * count feeds the coin in TakesVideo.
 */
#include "screens/ScreenBot.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/OrbitraGameMgr.h"
#include "screens/ScreenWidgets.h"
#include "screens/UIBeginOBView.h"
#include "screens/UIOrbitraDie.h"
#include "screens/UIRestGame.h"
#include "sdk/union/VideoOverlay.h"

void ScreenBot::Start() {
    mgr_ = engine::FindObjectOfType<OrbitraGameMgr>();
}

namespace {

engine::GameObject* Pressable(const engine::Ref<engine::Button>& b) {
    engine::Button* button = b.Get();
    return button && button->gameObject().activeInHierarchy() && button->IsInteractable()
               ? &button->gameObject()
               : nullptr;
}

template <typename T> T* Open(const engine::Ref<engine::GameObject>& view) {
    engine::GameObject* o = view.Get();
    return o && o->activeInHierarchy() ? o->GetComponent<T>() : nullptr;
}

} // namespace

bool ScreenBot::TakesVideo(int death) const {
    // A mix of the seed and the death's number (the finaliser of MurmurHash3).
    uint32_t h = gameObject().engine().options().seed ^ (static_cast<uint32_t>(death) * 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return (h & 1u) != 0;
}

engine::GameObject* ScreenBot::Choice() {
    OrbitraGameMgr* mgr = mgr_.Get();
    if (!mgr) return nullptr;
    // A video in the window: watched to its end, then closed.
    if (auto* video = ByteDance::Union::VideoOverlay::Current())
        return video->ended() ? &video->closeButton().gameObject() : nullptr;
    auto* die = Open<UIOrbitraDie>(mgr->uiDie);
    // Counted only on the frame the screen appears. A video returns earlier and leaves the flag
    // alone, so a death screen still open after it is not counted again.
    if (die && !onDeathScreen_) ++deaths_;
    onDeathScreen_ = die != nullptr;
    if (die) {
        if (die->tvGo && die->tvGo->activeInHierarchy())
            return TakesVideo(deaths_) ? Pressable(die->revive) : nullptr;
        return Pressable(die->tryagainTwo);
    }
    if (auto* rest = Open<UIRestGame>(mgr->uiRestGame)) {
        // The same death number as on the death screen, so a refused revive also means a refused
        // triple gold.
        if (engine::GameObject* watch = Pressable(rest->watchAd); watch && TakesVideo(deaths_)) return watch;
        return Pressable(rest->againStart);
    }
    if (auto* begin = Open<UIBeginOBView>(mgr->uiBeginView); begin && !mgr->setOver)
        return Pressable(begin->playerGame);
    return nullptr;
}

void ScreenBot::Update() {
    auto& input = engine::InputSystem::Get();
    if (down_) {
        // Released where it was pressed, even if the button has moved or gone. Clearing looking_
        // makes the next press wait the full thinkTime, also on the same button.
        input.QueuePointerUp({downAt_[0], downAt_[1]});
        down_ = false;
        looking_ = nullptr;
        return;
    }
    engine::GameObject* choice = Choice();
    if (choice != looking_) {
        looking_ = choice;
        looked_ = 0;
    }
    if (!choice) return;
    looked_ += engine::Time::deltaTime();
    if (looked_ < thinkTime) return;
    const engine::Vector2 at = screens::ScreenCentre(*choice);
    input.QueuePointerDown(at);
    downAt_[0] = at.x;
    downAt_[1] = at.y;
    down_ = true;
    ++presses_;
}
