#include "fsm/TransitionList.h"

#include <algorithm>
#include <array>
#include <memory>

#include "fsm/ITransition.h"
#include "fsm/Transition.h"
#include "fsm/internal/MachineTicks.h"

namespace NXBasic::FSM {

namespace {

bool InList(const std::vector<ITransition*>& list, const ITransition* transition) {
    return std::find(list.begin(), list.end(), transition) != list.end();
}

} // namespace

bool TransitionList::Contains(const ITransition* transition) const {
    return InList(items_, transition);
}

void TransitionList::Add(ITransition* transition) {
    if (!transition || InList(items_, transition)) return;
    BeforeChange();
    auto* own = dynamic_cast<Transition*>(transition);
    entries_.push_back({{}, transition, own ? &own->Condition() : nullptr});
    items_.push_back(transition);
    copied_ = false;
    MachineTicks::NoteChange();
}

void TransitionList::Remove(ITransition* transition) {
    auto it = std::find(items_.begin(), items_.end(), transition);
    if (it == items_.end()) return;
    const auto index = it - items_.begin();
    BeforeChange();
    items_.erase(items_.begin() + index);
    entries_.erase(entries_.begin() + index);
    copied_ = false;
    MachineTicks::NoteChange();
}

void TransitionList::CopyConditions() {
    for (Entry& e : entries_)
        if (!e.condition || !e.copy.Take(*e.condition)) e.copy.call = nullptr;
    copiedAt_ = Condition::Changes();
    copied_ = true;
}

void TransitionList::BeforeChange() {
    if (checks_ == 0) return;
    // The copy has storage of its own: the kept list's storage stays where the checks read it.
    kept_.push_back(entries_);
    entries_.swap(kept_.back());
}

ITransition* TransitionList::Walk() {
    ++checks_;
    struct Done {
        TransitionList* self;
        ~Done() { self->EndCheck(); }
    } done{this};
    // Copies taken now are good for this check until a condition list changes; copies in a list kept for an
    // earlier check were taken no later, so the same test covers them.
    if (!copied_ || copiedAt_ != Condition::Changes()) CopyConditions();
    const uint64_t copiedAt = copiedAt_;
    const Entry* entries = entries_.data();
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_.data() != entries) return WalkChanged(entries, i, count);
        Entry e = entries[i];
        bool holds = e.copy.call && copiedAt == Condition::Changes()
                         ? e.copy.call(e.copy.bytes)
                         : (e.condition ? e.condition->Invoke() : e.transition->Condition().Invoke());
        if (holds) return e.transition;
    }
    return nullptr;
}

// The rest of a check whose list changed under it: its own copy, skipping what has left since.
ITransition* TransitionList::WalkChanged(const Entry* entries, size_t from, size_t count) {
    for (size_t i = from; i < count; ++i) {
        ITransition* transition = entries[i].transition;
        if (InList(items_, transition) && transition->Condition().Invoke()) return transition;
    }
    return nullptr;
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
        bool unchanged = i < list.size() && list[i] == transition;
        if ((unchanged || InList(list, transition)) && transition->Condition().Invoke()) return transition;
    }
    return nullptr;
}

} // namespace NXBasic::FSM
