// A guarded move from one state to another.
#pragma once

#include "fsm/StateEventHandles.h"

namespace NXBasic::FSM {

class IState;

class ITransition {
public:
    virtual ~ITransition() = default;

    virtual void SetFrom(IState* from) = 0;
    virtual IState* From() const = 0;
    virtual void SetTo(IState* to) = 0;
    virtual IState* To() const = 0;
    // Taken when the condition answers true.
    virtual StateTransitionConditionEventHandle& Condition() = 0;
};

} // namespace NXBasic::FSM
