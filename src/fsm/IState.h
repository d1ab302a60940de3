// A named state with enter, exit and update handlers and the transitions that leave it.
#pragma once

#include <string>
#include <vector>

#include "fsm/StateEventHandles.h"

namespace NXBasic::FSM {

class IStateMachine;
class ITransition;
class State;

class IState {
public:
    virtual ~IState() = default;

    virtual const std::string& StateName() const = 0;
    // The handler lists themselves: add to them and remove from them in place.
    virtual StateBaseEventHandle& OnStateEnter() = 0;
    virtual StateBaseEventHandle& OnStateExit() = 0;
    virtual StateEmptyEventHandle& OnStateUpdate() = 0;
    virtual void SetParent(IStateMachine* parent) = 0;
    virtual IStateMachine* Parent() const = 0;
    virtual const std::vector<ITransition*>& StateTransitions() const = 0;
    virtual void AddTransition(ITransition* transition) = 0;
    virtual void RemoveTransition(ITransition* transition) = 0;

private:
    friend class StateMachine;
    // This state as a State, whose lists a machine reads directly; none for a state of another kind.
    virtual State* AsOwnState() { return nullptr; }
};

} // namespace NXBasic::FSM
