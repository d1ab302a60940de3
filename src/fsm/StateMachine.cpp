#include "fsm/StateMachine.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "fsm/ITransition.h"
#include "fsm/StateUpdate.h"

namespace NXBasic::FSM {

StateMachine::~StateMachine() {
    if (StateUpdate* ticker = ticker_.Get()) ticker->updateEvent.Remove(tickToken_);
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
    if (!_current) _current = _default;
    ticker_ = engine::Ref<StateUpdate>(ticker);
    tickToken_ = ticker->updateEvent.Add([this] { Tick(); });
    enteredAt_ = TicksSoFar();
    if (_current) _current->OnStateEnter().Invoke(nullptr);
}

void StateMachine::CheckCurrentTransition() {
    if (_current) TakeFirst(_current->StateTransitions());
}

void StateMachine::CheckAnyStateTransition() {
    TakeFirst(anyStateTransitions);
}

bool StateMachine::TakeFirst(const std::vector<ITransition*>& list) {
    // A condition may change the list: walk the entries it had when the check began.
    constexpr size_t kInline = 16;
    std::array<ITransition*, kInline> inlineCopy;
    std::vector<ITransition*> heapCopy;
    std::span<ITransition*> walk;
    if (list.size() <= kInline) {
        std::copy(list.begin(), list.end(), inlineCopy.begin());
        walk = std::span(inlineCopy.data(), list.size());
    } else {
        heapCopy = list;
        walk = heapCopy;
    }
    for (size_t i = 0; i < walk.size(); ++i) {
        ITransition* transition = walk[i];
        bool unchanged = i < list.size() && list[i] == transition;
        if (!unchanged && std::find(list.begin(), list.end(), transition) == list.end()) continue;
        if (transition->Condition().Invoke()) {
            SwitchState(transition);
            return true;
        }
    }
    return false;
}

void StateMachine::SwitchState(ITransition* transition) {
    IState* to = transition ? transition->To() : nullptr;
    if (!to) return;
    IState* left = _current;
    if (left) left->OnStateExit().Invoke(to);
    _current = to;
    enteredAt_ = TicksSoFar();
    to->OnStateEnter().Invoke(left);
}

uint64_t StateMachine::TicksSoFar() const {
    StateUpdate* ticker = ticker_.Get();
    return ticker ? ticker->TickCount() : 0;
}

void StateMachine::Tick() {
    const uint64_t tick = TicksSoFar();
    if (!OnStateUpdate().Empty()) OnStateUpdate().Invoke();
    CheckCurrentTransition();
    CheckAnyStateTransition();
    if (!_current || enteredAt_ >= tick) return;
    if (StateEmptyEventHandle& update = _current->OnStateUpdate(); !update.Empty()) update.Invoke();
}

} // namespace NXBasic::FSM
