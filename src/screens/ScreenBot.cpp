#include "screens/ScreenBot.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/OrbitraGameMgr.h"
#include "screens/ScreenWidgets.h"
#include "screens/UIBeginOBView.h"

void ScreenBot::Start() {
    mgr_ = engine::FindObjectOfType<OrbitraGameMgr>();
}

namespace {

engine::GameObject* Pressable(const engine::Ref<engine::Button>& b) {
    engine::Button* button = b.Get();
    return button && button->gameObject().activeInHierarchy() && button->IsInteractable() ? &button->gameObject()
                                                                                          : nullptr;
}

} // namespace

engine::GameObject* ScreenBot::Choice() const {
    OrbitraGameMgr* mgr = mgr_.Get();
    if (!mgr) return nullptr;
    engine::GameObject* beginView = mgr->uiBeginView.Get();
    if (beginView && beginView->activeInHierarchy() && !mgr->setOver)
        if (auto* begin = beginView->GetComponent<UIBeginOBView>()) return Pressable(begin->playerGame);
    return nullptr;
}

void ScreenBot::Update() {
    auto& input = engine::InputSystem::Get();
    if (down_) {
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
