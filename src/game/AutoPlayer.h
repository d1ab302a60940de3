// A bot that plays with the pointer only, as a person does: it presses to throw the line, holds to swing
// and lifts to fly, deciding each frame from where the ball is and where the gap ahead lies. Its presses
// and releases go through the input system, so the game sees them as touches.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class OrbitraGameMgr;

class AutoPlayer final : public engine::Component {
public:
    int presses() const { return presses_; }

protected:
    void Start() override;
    void Update() override;

private:
    void Press();
    void Lift();

    engine::Ref<OrbitraGameMgr> mgr_;
    bool down_ = false;
    int framesInState_ = 0;
    int presses_ = 0;
};
