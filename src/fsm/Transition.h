// A transition from one state to another, taken when its condition answers true.
//
//   Transition run(&idle, &running, [] { return ParameterManager::Instance().GetBool("run").value_or(false);
//   });
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "fsm/ITransition.h"

namespace NXBasic::FSM {

class Transition : public ITransition {
public:
    Transition(IState* from, IState* to) : _from(from), _to(to) {}
    // A condition that is none leaves the list empty: the transition is never taken until one is added. A
    // small lambda or a function pointer is kept in the list itself (see engine::Event).
    template <typename F>
    requires(std::is_null_pointer_v<std::decay_t<F>> || std::is_invocable_r_v<bool, std::decay_t<F>&>)
        Transition(IState* from, IState* to, F&& condition)
        : _from(from), _to(to) {
        using D = std::decay_t<F>;
        if constexpr (std::is_null_pointer_v<D>)
            return;
        else if constexpr (std::is_pointer_v<D> || std::is_same_v<D, std::function<bool()>>)
            if (!condition) return;
        if constexpr (!std::is_null_pointer_v<D>) this->condition.Add(std::forward<F>(condition));
    }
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
