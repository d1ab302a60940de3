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

namespace NXBasic::FSM {

class State : public IState {
public:
    explicit State(std::string name) : stateName(std::move(name)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const std::string& StateName() const override { return stateName; }
    StateBaseEventHandle& OnStateEnter() override { return onStateEnter; }
    StateBaseEventHandle& OnStateExit() override { return onStateExit; }
    StateEmptyEventHandle& OnStateUpdate() override { return onStateUpdate; }
    void SetParent(IStateMachine* value) override { parent = value; }
    IStateMachine* Parent() const override { return parent; }
    const std::vector<ITransition*>& StateTransitions() const override { return transitions; }
    // Ignores none and a transition already in the list.
    void AddTransition(ITransition* transition) override;
    void RemoveTransition(ITransition* transition) override;

protected:
    // Adds to or removes from a transition list, with the rules of AddTransition and RemoveTransition.
    static void AddTo(std::vector<ITransition*>& list, ITransition* transition);
    static void RemoveFrom(std::vector<ITransition*>& list, ITransition* transition);

private:
    std::string stateName;
    IStateMachine* parent = nullptr;
    StateBaseEventHandle onStateEnter;
    StateBaseEventHandle onStateExit;
    StateEmptyEventHandle onStateUpdate;
    std::vector<ITransition*> transitions;
};

} // namespace NXBasic::FSM
