// The bot's hand on the screens: it presses the screens' buttons where they are laid out, through the
// input system, as a person's finger would. On the start screen it presses Play; the run itself is the
// AutoPlayer's.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
class OrbitraGameMgr;

class ScreenBot final : public engine::Component {
public:
    // Seconds the bot looks at a screen before it presses.
    float thinkTime = 0.5f;
    int presses() const { return presses_; }

protected:
    void Start() override;
    void Update() override;

private:
    // The button the bot would press now, or null.
    engine::GameObject* Choice() const;

    engine::Ref<OrbitraGameMgr> mgr_;
    engine::GameObject* looking_ = nullptr; // what the bot has been looking at
    float looked_ = 0;
    bool down_ = false;
    float downAt_[2] = {0, 0};
    int presses_ = 0;
};
