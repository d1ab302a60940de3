// A machine: a set of states, one of them current, the transitions it checks every tick, and the transitions
// that leave any state.
#pragma once

#include <string_view>
#include <vector>

namespace NXBasic::FSM {

class IState;
class ITransition;

class IStateMachine {
public:
    virtual ~IStateMachine() = default;

    virtual void SetCurrent(IState* state) = 0;
    virtual IState* Current() const = 0;
    virtual void SetDefault(IState* state) = 0;
    virtual IState* Default() const = 0;
    virtual const std::vector<IState*>& AllStates() const = 0;
    virtual void AddState(IState* state) = 0;
    virtual void RemoveState(IState* state) = 0;
    virtual IState* FindStateWithName(std::string_view name) const = 0;
    virtual void MachineStart() = 0;
    virtual void CheckCurrentTransition() = 0;
    virtual void CheckAnyStateTransition() = 0;
    virtual const std::vector<ITransition*>& AnyStateTransitions() const = 0;
    virtual void AddAnyStateTransition(ITransition* transition) = 0;
    virtual void RemoveAnyStateTransition(ITransition* transition) = 0;
    virtual void SwitchState(ITransition* transition) = 0;
};

} // namespace NXBasic::FSM
