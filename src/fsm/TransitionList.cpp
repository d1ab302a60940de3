/*
 * Keeps an ordered list of transitions and finds the first that holds while conditions may edit
 * that list. Each Walk links a Check record from its own stack frame into checks_, and Add and
 * Remove save the old list into those records before they change it.
 */
#include "fsm/TransitionList.h"

#include <algorithm>
#include <array>
#include <memory>

#include "fsm/ITransition.h"

namespace NXBasic::FSM {

namespace {

bool Contains(const std::vector<ITransition*>& list, ITransition* transition) {
    return std::find(list.begin(), list.end(), transition) != list.end();
}

} // namespace

void TransitionList::Add(ITransition* transition) {
    if (!transition || Contains(items_, transition)) return;
    SaveForChecks();
    items_.push_back(transition);
}

void TransitionList::Remove(ITransition* transition) {
    auto it = std::find(items_.begin(), items_.end(), transition);
    if (it == items_.end()) return;
    SaveForChecks();
    items_.erase(it);
}

void TransitionList::SaveForChecks() {
    // A save reaches all checks from the innermost outwards, so once one is found saved, those
    // outside it are saved too and the loop can stop.
    for (Check* check = checks_; check && !check->saved; check = check->outer) {
        check->before = items_;
        check->saved = true;
    }
}

ITransition* TransitionList::Walk() {
    Check check{.outer = checks_, .saved = false, .before = {}};
    checks_ = &check;
    // Unlinks the record on every way out, a throwing condition included; otherwise checks_ would
    // point into a dead stack frame.
    struct Done {
        TransitionList* self;
        ~Done() { self->checks_ = self->checks_->outer; }
    } done{this};
    for (size_t i = 0;; ++i) {
        ITransition* transition;
        // Asked anew each round, since the condition just invoked may have changed the list.
        if (!check.saved) { // unchanged since the check began
            if (i >= items_.size()) return nullptr;
            transition = items_[i];
        } else {
            if (i >= check.before.size()) return nullptr;
            transition = check.before[i];
            if (!Contains(items_, transition)) continue;
        }
        if (transition->Condition().Invoke()) return transition;
    }
}

ITransition* TransitionList::FirstThatHolds(const std::vector<ITransition*>& list) {
    const size_t count = list.size();
    constexpr size_t kInline = 16;
    std::array<ITransition*, kInline> inlineCopy;
    std::unique_ptr<ITransition*[]> heapCopy;
    ITransition** copy = inlineCopy.data();
    if (count > kInline) {
        heapCopy = std::make_unique_for_overwrite<ITransition*[]>(count);
        copy = heapCopy.get();
    }
    std::copy(list.begin(), list.end(), copy);
    for (size_t i = 0; i < count; ++i) {
        ITransition* transition = copy[i];
        // The slot comparison spares a search while nothing has moved. If A removes itself from A,
        // B, C, slot 1 holds C instead of B, and the search then finds B.
        bool unchanged = i < list.size() && list[i] == transition;
        if ((unchanged || Contains(list, transition)) && transition->Condition().Invoke()) return transition;
    }
    return nullptr;
}

} // namespace NXBasic::FSM
