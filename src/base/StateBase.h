// A state of a keyed StateMachine: its id and the three steps the machine calls.
#pragma once

#include <utility>

namespace NXBasic::Common {

template <typename T> class StateMachine;

template <typename T> class StateBase {
public:
    explicit StateBase(T id) : Id(std::move(id)) {}
    virtual ~StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;

    // When it becomes current.
    virtual void OnEnter() {}
    // Each StateMachine::OnUpdate() while it is current.
    virtual void OnUpdate() {}
    // When another state takes its place.
    virtual void OnEnd() {}

    // The owning machine, set when the state is added.
    StateMachine<T>* Machine = nullptr;
    const T Id;
};

} // namespace NXBasic::Common
