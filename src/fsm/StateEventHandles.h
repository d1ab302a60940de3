// The handler lists of the state machine library: handlers run in the order they were added, and where they
// answer, the last answer counts.
#pragma once

#include "engine/core/Event.h"

namespace NXBasic::FSM {

class IState;

// Enter handlers get the state being left, exit handlers the state being entered (none at a machine's start).
using StateBaseEventHandle = engine::Event<void(IState*)>;
// Update handlers and the tick.
using StateEmptyEventHandle = engine::Event<void()>;
// Transition conditions.
using StateTransitionConditionEventHandle = engine::Event<bool()>;

} // namespace NXBasic::FSM
