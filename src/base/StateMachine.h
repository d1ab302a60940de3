// A small keyed state machine: states stored by id, one of them current.
//
//   StateMachine<std::string> machine;
//   machine.AddState(std::make_shared<MenuState>("menu"));
//   machine.GoState("menu");        // the old state's OnEnd, then the new one's OnEnter
//   machine.OnUpdate();             // the current state's OnUpdate, once per frame by the owner
//
// Ids are compared for equality. The machine shares ownership of its states, so a state that removes
// itself (or clears the machine) from inside one of its steps lives until the step returns.
#pragma once

#include <map>
#include <memory>

#include "base/StateBase.h"
#include "engine/core/Format.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::Common {

template <typename TKey> class StateMachine {
public:
    using State = StateBase<TKey>;

    // Ignores none; a second state with an existing id is refused with an error and the first one kept.
    void AddState(std::shared_ptr<State> state) {
        if (!state) return;
        if (stateDic.count(state->Id)) {
            XDebug::LogError("StateMachine Contains State:" + engine::ToText(state->Id), LogHelper::SYS);
            return;
        }
        state->Machine = this;
        stateDic.emplace(state->Id, std::move(state));
    }

    void RemoveState(const State& state) { RemoveState(state.Id); }
    // Removing the current state leaves no current state (its OnEnd does not run).
    void RemoveState(const TKey& id) {
        auto it = stateDic.find(id);
        if (it == stateDic.end()) return;
        stateDic.erase(it);
        if (curState && curState->Id == id) curState.reset();
    }

    bool HasState(const TKey& id) const { return stateDic.count(id) > 0; }
    // The state stored under id, or none.
    std::shared_ptr<State> FindState(const TKey& id) const {
        auto it = stateDic.find(id);
        return it == stateDic.end() ? nullptr : it->second;
    }

    // An id never added is reported and changes nothing; the current id changes nothing either.
    void GoState(const TKey& id) {
        auto it = stateDic.find(id);
        if (it == stateDic.end()) {
            XDebug::LogError("StateMachine no state:" + engine::ToText(id), LogHelper::PXX);
            return;
        }
        if (curState && curState->Id == id) return;
        std::shared_ptr<State> next = it->second;
        if (std::shared_ptr<State> old = curState) old->OnEnd();
        curState = next;
        next->OnEnter();
    }

    void OnUpdate() {
        if (std::shared_ptr<State> current = curState) current->OnUpdate();
    }

    // The current state's id, or a value-initialised id when there is none.
    TKey StateId() const { return curState ? curState->Id : TKey{}; }
    State* CurState() const { return curState.get(); }
    // Forgets every state and the current one.
    void Clear() {
        stateDic.clear();
        curState.reset();
    }
    // Forgets the current state without its OnEnd.
    void ResetState() { curState.reset(); }

private:
    std::map<TKey, std::shared_ptr<State>> stateDic;
    std::shared_ptr<State> curState;
};

} // namespace NXBasic::Common
