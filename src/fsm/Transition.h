// A transition from one state to another, taken when its condition answers true.
//
//   Transition run(&idle, &running, [] { return ParameterManager::Instance().GetBool("run").value_or(false);
//   });
#pragma once

#include <functional>

#include "fsm/ITransition.h"

namespace NXBasic::FSM {

class Transition : public ITransition {
public:
    // A condition that is none leaves the list empty: the transition is never taken until one is added.
    Transition(IState* from, IState* to, std::function<bool()> condition = nullptr);
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    void SetFrom(IState* from) override { _from = from; }
    IState* From() const override { return _from; }
    void SetTo(IState* to) override { _to = to; }
    IState* To() const override { return _to; }
    // Final: a state's transition list reads this list directly.
    StateTransitionConditionEventHandle& Condition() final { return condition; }

private:
    // The condition first: a check reads it right after the vtable pointer.
    StateTransitionConditionEventHandle condition;
    IState* _from;
    IState* _to;
};

} // namespace NXBasic::FSM
