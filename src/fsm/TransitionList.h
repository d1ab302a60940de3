// The transitions that leave a state (or a machine's any-state transitions), in the order they were added,
// and the check that finds the first of them whose condition holds.
//
// Conditions may add and remove transitions of the very list being checked: a check tests the entries the
// list had when it began, skipping those removed since, and leaves those added to the next check. The list
// is not copied for that unless it changes during a check: the first change saves it for the checks under
// way.
#pragma once

#include <vector>

namespace NXBasic::FSM {

class ITransition;

class TransitionList {
public:
    TransitionList() = default;
    TransitionList(const TransitionList&) = delete;
    TransitionList& operator=(const TransitionList&) = delete;

    const std::vector<ITransition*>& Items() const { return items_; }
    // Ignores none and a transition already in the list.
    void Add(ITransition* transition);
    void Remove(ITransition* transition);

    // The first transition whose condition answers true, or none.
    ITransition* FirstThatHolds() { return items_.empty() ? nullptr : Walk(); }
    // The same over a list kept elsewhere (by a state of another kind), through a copy of it.
    static ITransition* FirstThatHolds(const std::vector<ITransition*>& list);

private:
    // One check under way; checks started from inside a condition stack up.
    struct Check {
        Check* outer = nullptr;
        bool saved = false;
        std::vector<ITransition*> before; // the list as the check began, once it has changed
    };
    ITransition* Walk();
    void SaveForChecks();

    std::vector<ITransition*> items_;
    Check* checks_ = nullptr;
};

} // namespace NXBasic::FSM
