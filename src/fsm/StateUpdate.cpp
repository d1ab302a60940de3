/*
 * Runs a coroutine that waits and then ticks, choosing the wait anew each round.
 */
#include "fsm/StateUpdate.h"

namespace NXBasic::FSM {

void StateUpdate::Awake() {
    instance_ = engine::Ref<StateUpdate>(this);
}

void StateUpdate::Start() {
    StartCoroutine(Ticking());
}

void StateUpdate::Tick() {
    // Counted before the handlers run, so they read the running tick's own number.
    ++ticks_;
    if (!updateEvent.Empty()) updateEvent.Invoke();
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
