// A named state: enter, exit and update handlers, and the transitions that leave it, tested in the order
// they were added.
//
//   State idle("Idle");
//   idle.OnStateEnter().Add([](IState* from) { ... });
//   idle.OnStateUpdate().Add([] { ... });        // every tick while it is current
//   idle.AddTransition(&toRun);
#pragma once

#include <string>
#include <vector>

#include "fsm/IState.h"
#include "fsm/TransitionList.h"

namespace NXBasic::FSM {

class State : public IState {
public:
    explicit State(std::string name) : stateName(std::move(name)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const std::string& StateName() const override { return stateName; }
    StateBaseEventHandle& OnStateEnter() override { return onStateEnter; }
    StateBaseEventHandle& OnStateExit() override { return onStateExit; }
    // Final: a machine whose current state is a State runs this list directly.
    StateEmptyEventHandle& OnStateUpdate() final { return onStateUpdate; }
    void SetParent(IStateMachine* value) override { parent = value; }
    IStateMachine* Parent() const override { return parent; }
    // Final: a machine checks this list itself when the state is current.
    const std::vector<ITransition*>& StateTransitions() const final { return transitions.Items(); }
    // Ignores none and a transition already in the list.
    void AddTransition(ITransition* transition) final { transitions.Add(transition); }
    void RemoveTransition(ITransition* transition) final { transitions.Remove(transition); }

private:
    friend class StateMachine;
    friend class MachineTicks;

    State* AsOwnState() final { return this; }

    // What a tick reads of the current state comes first, next to its vtable pointer.
    TransitionList transitions;
    StateEmptyEventHandle onStateUpdate;
    StateBaseEventHandle onStateEnter;
    StateBaseEventHandle onStateExit;
    std::string stateName;
    IStateMachine* parent = nullptr;
};

} // namespace NXBasic::FSM
