/*
 * Runs one machine from start to destruction: starting it registers a handler with the ticker, and
 * from then on each tick passes through the condition checks, a possible switch and the current
 * state's update list. Every change of current state goes through MakeCurrent, which keeps the
 * cached list pointers in line with the state. SwitchState adds the exit and enter handlers and
 * the entry tick around it, and that entry tick decides whether updates run yet.
 */
#include "fsm/StateMachine.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "fsm/ITransition.h"
#include "fsm/StateUpdate.h"
#include "fsm/internal/MachineTicks.h"

namespace NXBasic::FSM {

StateMachine::~StateMachine() {
    // None when the machine never started or the ticker was destroyed first; there is then nothing
    // to leave.
    if (StateUpdate* ticker = ticker_.Get()) {
        ticker->updateEvent.Remove(tickToken_);
        ticker->machines_->Leave(this);
    }
}

void StateMachine::AddState(IState* state) {
    if (!state || std::find(allStates.begin(), allStates.end(), state) != allStates.end()) return;
    if (allStates.empty()) _default = state;
    state->SetParent(this);
    allStates.push_back(state);
}

void StateMachine::RemoveState(IState* state) {
    if (!state || state == _current) return;
    auto it = std::find(allStates.begin(), allStates.end(), state);
    if (it == allStates.end()) return;
    state->SetParent(nullptr);
    allStates.erase(it);
}

IState* StateMachine::FindStateWithName(std::string_view name) const {
    for (IState* state : allStates)
        if (state->StateName() == name) return state;
    engine::Debug::LogWarning(engine::Format("未找到{0}名称的状态", name));
    return nullptr;
}

void StateMachine::MachineStart() {
    if (started_) return;
    StateUpdate* ticker = StateUpdate::Instance();
    if (!ticker) {
        engine::Debug::LogWarning(engine::Format(
            "state machine {0} not started: no StateUpdate component in the scene; add one, then start it",
            StateName()));
        return;
    }
    started_ = true;
    OnStateEnter().Invoke(nullptr);
    // A state chosen through SetCurrent before the start is kept; the default only fills a gap.
    if (!_current) MakeCurrent(_default);
    ticker_ = engine::Ref<StateUpdate>(ticker);
    // The handler lives in the ticker's own list, so the ticker is alive whenever it runs.
    tickToken_ = ticker->updateEvent.Add([this, ticker] { Tick(ticker->TickCount()); });
    // Joining right after the Add keeps the records in the same order as the handlers in
    // updateEvent, which MachineTicks compares place by place before it walks them itself.
    ticker->machines_->Join(this, tickToken_);
    enteredAt_ = TicksSoFar();
    if (_current) _current->OnStateEnter().Invoke(nullptr);
}

ITransition* StateMachine::CurrentTransitionThatHolds() {
    return currentTransitions_ ? currentTransitions_->FirstThatHolds()
                               : TransitionList::FirstThatHolds(_current->StateTransitions());
}

void StateMachine::CheckCurrentTransition() {
    if (!_current) return;
    if (ITransition* taken = CurrentTransitionThatHolds()) SwitchState(taken);
}

void StateMachine::CheckAnyStateTransition() {
    if (ITransition* taken = anyStateTransitions.FirstThatHolds()) SwitchState(taken);
}

void StateMachine::MakeCurrent(IState* state) {
    _current = state;
    // One note per switch: MachineTicks::Switch takes a stamp exactly one higher as a sign that
    // nothing but the switch happened.
    MachineTicks::NoteChange();
    State* own = state ? state->AsOwnState() : nullptr;
    currentTransitions_ = own ? &own->transitions : nullptr;
    currentUpdate_ = own ? &own->onStateUpdate : nullptr;
}

void StateMachine::SwitchState(ITransition* transition) {
    IState* to = transition ? transition->To() : nullptr;
    if (!to) return;
    IState* left = _current;
    if (left) left->OnStateExit().Invoke(to);
    // Exit handlers still see the old state as current, enter handlers already see the new one.
    MakeCurrent(to);
    enteredAt_ = TicksSoFar();
    to->OnStateEnter().Invoke(left);
}

uint64_t StateMachine::TicksSoFar() const {
    StateUpdate* ticker = ticker_.Get();
    return ticker ? ticker->TickCount() : 0;
}

// The checks and the current state's lists are reached directly, not through the interfaces.
void StateMachine::Tick(uint64_t tick) {
    if (!onStateUpdate.Empty()) onStateUpdate.Invoke();
    FinishTick(_current ? CurrentTransitionThatHolds() : nullptr, tick);
}

void StateMachine::FinishTick(ITransition* taken, uint64_t tick) {
    if (taken) SwitchState(taken);
    if (!anyStateTransitions.Empty())
        if (ITransition* taken = anyStateTransitions.FirstThatHolds()) SwitchState(taken);
    // A state entered during tick 6 has enteredAt_ 6, so 6 >= 6 skips its update; on tick 7 it
    // runs.
    if (!_current || enteredAt_ >= tick) return;
    StateEmptyEventHandle& update = currentUpdate_ ? *currentUpdate_ : _current->OnStateUpdate();
    if (!update.Empty()) update.Invoke();
}

} // namespace NXBasic::FSM
