/*
 * Builds a transition; `this->condition` is the handler list, plain `condition` the constructor's
 * parameter.
 */
#include "fsm/Transition.h"

namespace NXBasic::FSM {

Transition::Transition(IState* from, IState* to, std::function<bool()> condition) : _from(from), _to(to) {
    if (condition) this->condition.Add(std::move(condition));
}

} // namespace NXBasic::FSM
