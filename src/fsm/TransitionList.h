// The transitions that leave a state (or a machine's any-state transitions), in the order they were added,
// and the check that finds the first of them whose condition holds.
//
// Conditions may add and remove transitions of the very list being checked: a check tests the entries the
// list had when it began, skipping those removed since, and leaves those added to the next check. A change
// made while checks are under way writes a new copy of the list and keeps the old one, which those checks
// go on reading, until the last of them ends; a check that finds its copy replaced tests each later entry
// against the list as it is now.
//
// A condition list whose lone handler is kept in the list as a few bytes is copied into this list's own
// array, so a check reads the array and the user's data and not the transitions; the copies are taken again
// once any condition list has changed, and a check stops using them as soon as one changes under it.
#pragma once

#include <cstdint>
#include <vector>

#include "fsm/HandlerCopy.h"
#include "fsm/StateEventHandles.h"

namespace NXBasic::FSM {

class ITransition;

class TransitionList {
public:
    TransitionList() = default;
    TransitionList(const TransitionList&) = delete;
    TransitionList& operator=(const TransitionList&) = delete;

    const std::vector<ITransition*>& Items() const { return items_; }
    bool Empty() const { return entries_.empty(); }
    bool Contains(const ITransition* transition) const;
    // Ignores none and a transition already in the list.
    void Add(ITransition* transition);
    void Remove(ITransition* transition);

    // The first transition whose condition answers true, or none.
    ITransition* FirstThatHolds() { return entries_.empty() ? nullptr : Walk(); }
    // The same over a list kept elsewhere (by a state of another kind), through a copy of it.
    static ITransition* FirstThatHolds(const std::vector<ITransition*>& list);

private:
    friend class MachineTicks;

    ITransition* Walk();
    using Condition = StateTransitionConditionEventHandle;
    // What a check reads of an item: a copy of the condition's lone handler when it has one kept as a few
    // bytes (none: invoke the condition list), the transition and, when it is a Transition (whose condition
    // list is its own member), that list, so that the check need not ask the transition. None: ask it.
    struct Entry {
        HandlerCopy<Condition> copy;
        ITransition* transition;
        Condition* condition;
    };
    // Copies the lone handlers again; the copies are good while Condition::Changes() stays at copiedAt_.
    void CopyConditions();
    ITransition* WalkChanged(const Entry* entries, size_t from, size_t count);
    // Before a change: while checks are under way, the list they read is kept and a copy changed instead.
    void BeforeChange();
    void EndCheck() {
        if (--checks_ == 0 && !kept_.empty()) kept_.clear();
    }

    // What a check reads comes first.
    std::vector<Entry> entries_; // the items, as a check reads them
    int checks_ = 0;             // checks under way
    bool copied_ = false;        // the entries' copies were taken at copiedAt_
    uint64_t copiedAt_ = 0;
    std::vector<ITransition*> items_;
    std::vector<std::vector<Entry>> kept_; // lists replaced while checks were under way, kept until none is
};

} // namespace NXBasic::FSM
