// The bot's hand on the screens: it presses the screens' buttons where they are laid out, through the
// input system, as a person's finger would. On the start screen it presses Play; on the death screen it
// takes the revive when one is offered and this death's coin says so, or goes on (or lets the ring run
// out); on the results screen it takes the triple-gold video when offered and the coin says so, else
// "again"; a video shown in the window it watches to the end and closes. The coin is a hash of the
// engine's seed and the death's number: a seeded session repeats. The run itself is the AutoPlayer's.
#pragma once

#include <cstdint>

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
    int deaths() const { return deaths_; }
    // Whether the bot takes the video offered at this death (revive, then triple gold).
    bool TakesVideo(int death) const;

protected:
    void Start() override;
    void Update() override;

private:
    // The button the bot would press now, or null.
    engine::GameObject* Choice();

    engine::Ref<OrbitraGameMgr> mgr_;
    engine::GameObject* looking_ = nullptr; // what the bot has been looking at
    float looked_ = 0;
    bool down_ = false;
    float downAt_[2] = {0, 0};
    int presses_ = 0;
    int deaths_ = 0;
    bool onDeathScreen_ = false;
};
