/*
 * Adds and removes transitions by pointer identity with a linear search, leaving the transition
 * objects themselves untouched.
 */
#include "fsm/State.h"

#include <algorithm>

namespace NXBasic::FSM {

void State::AddTransition(ITransition* transition) {
    AddTo(transitions, transition);
}

void State::RemoveTransition(ITransition* transition) {
    RemoveFrom(transitions, transition);
}

void State::AddTo(std::vector<ITransition*>& list, ITransition* transition) {
    if (!transition || std::find(list.begin(), list.end(), transition) != list.end()) return;
    list.push_back(transition);
}

// Erasing shifts later entries down, so their order holds; a pointer that isn't listed changes
// nothing.
void State::RemoveFrom(std::vector<ITransition*>& list, ITransition* transition) {
    auto it = std::find(list.begin(), list.end(), transition);
    if (it != list.end()) list.erase(it);
}

} // namespace NXBasic::FSM
