/*
 * Drives the started machines from a coroutine that waits, ticks and repeats, reading
 * stateDeltaTime anew before each wait.
 */
#include "fsm/StateUpdate.h"

#include "fsm/internal/MachineTicks.h"

namespace NXBasic::FSM {

StateUpdate::StateUpdate() : machines_(std::make_unique<MachineTicks>()) {}

StateUpdate::~StateUpdate() = default;

void StateUpdate::Awake() {
    instance_ = engine::Ref<StateUpdate>(this);
}

void StateUpdate::Start() {
    StartCoroutine(Ticking());
}

void StateUpdate::Tick() {
    // Counted first, so a state entered during this tick is stamped with this tick's number.
    ++ticks_;
    // Falls back to the plain list when machines_ declines the walk.
    if (!updateEvent.Empty() && !machines_->Tick(updateEvent, ticks_)) updateEvent.Invoke();
}

engine::Routine StateUpdate::Ticking() {
    while (true) {
        if (stateDeltaTime == -1.0f)
            co_await engine::WaitForEndOfFrame();
        else
            co_await engine::WaitForSeconds(stateDeltaTime);
        Tick();
    }
}

} // namespace NXBasic::FSM
