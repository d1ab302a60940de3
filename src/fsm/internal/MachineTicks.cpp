#include "fsm/internal/MachineTicks.h"

#include <algorithm>
#include <cstring>

#include "fsm/ITransition.h"
#include "fsm/StateMachine.h"
#include "fsm/TransitionList.h"

namespace NXBasic::FSM {

void MachineTicks::Join(StateMachine* machine, engine::EventToken token) {
    Record record;
    record.machine = machine;
    record.token = token;
    (walking_ > 0 ? joined_ : records_).push_back(record);
}

void MachineTicks::Leave(StateMachine* machine) {
    auto of = [&](const Record& r) { return r.machine == machine; };
    if (std::erase_if(joined_, of) > 0) return;
    auto it = std::find_if(records_.begin(), records_.end(), of);
    if (it == records_.end()) return;
    if (walking_ == 0) {
        records_.erase(it);
        return;
    }
    // The places stay until the walk ends: the record is only marked, as the ticker's list marks the handler.
    it->machine = nullptr;
    it->token = {};
    left_ = true;
}

void MachineTicks::TakeAll(const StateEmptyEventHandle& list) {
    inStep_ = list.Places() == records_.size();
    for (size_t i = 0; inStep_ && i < records_.size(); ++i)
        inStep_ = list.TokenAt(static_cast<uint32_t>(i)) == records_[i].token;
    if (inStep_)
        for (Record& r : records_)
            Take(r);
    takenAt_ = Stamp();
    taken_ = true;
}

// What StateMachine::Tick would read, when a record can hold it all.
void MachineTicks::Take(Record& r) {
    r.dense = false;
    StateMachine* m = r.machine;
    if (!m || !m->onStateUpdate.Empty() || !m->anyStateTransitions.Empty()) return;
    r.enteredAt = m->enteredAt_;
    r.checks = 0;
    r.update.call = nullptr;
    r.list = nullptr;
    if (!m->_current) {
        r.dense = true; // nothing to run
        return;
    }
    if (!m->currentTransitions_) return;
    TransitionList& transitions = *m->currentTransitions_;
    const auto& entries = transitions.entries_;
    if (entries.size() > kChecks) return;
    for (size_t k = 0; k < entries.size(); ++k) {
        Condition* condition = entries[k].condition;
        if (!condition) return;
        if (condition->Empty())
            r.conditions[k].call = nullptr;
        else if (!r.conditions[k].Take(*condition))
            return;
        r.transitions[k] = entries[k].transition;
    }
    if (Update& update = *m->currentUpdate_; !update.Empty() && !r.update.Take(update)) return;
    r.checks = static_cast<uint8_t>(entries.size());
    r.list = &transitions;
    r.dense = true;
}

bool MachineTicks::Tick(StateEmptyEventHandle& list, uint64_t tick) {
    if (walking_ > 0) return false;
    if (!taken_ || Stamp() != takenAt_) TakeAll(list);
    if (!inStep_) return false;
    StateEmptyEventHandle::Hold hold(list);
    ++walking_;
    struct Done {
        MachineTicks* self;
        ~Done() { self->EndWalk(); }
    } done{this};
    // Machines started during the tick wait for the next one, as they do in the ticker's list.
    Record* records = records_.data();
    const size_t count = records_.size();
    size_t i = 0;
    while (i < count) {
        Record& record = records[i];
        if (i + kAhead < count) Prefetch(records[i + kAhead]);
        const uint32_t place = static_cast<uint32_t>(i++);
        if (record.dense) {
            if (!RunDense(record, tick)) break;
        } else {
            list.InvokeAt(place);
            if (Stamp() != takenAt_) break;
        }
    }
    for (; i < count; ++i)
        list.InvokeAt(static_cast<uint32_t>(i));
    return true;
}

// A small handler's first word is most often the object it reads (a lambda's captured this, a member
// handler's object): asked for ahead, it is in the cache by the time the handler runs. A word that is no
// address costs nothing, a prefetch never faults.
inline void MachineTicks::Prefetch(const Record& r) {
    const HandlerCopy<Condition>& first = r.conditions[0];
    if (r.checks > 0 && first.call) {
        const void* object;
        std::memcpy(&object, first.bytes, sizeof object);
        __builtin_prefetch(object);
    }
}

void MachineTicks::EndWalk() {
    if (--walking_ > 0) return;
    if (left_) std::erase_if(records_, [](const Record& r) { return r.machine == nullptr; });
    left_ = false;
    if (joined_.empty()) return;
    records_.insert(records_.end(), joined_.begin(), joined_.end());
    joined_.clear();
}

// The handlers are called from the record in place: it stays where it is and as it is while they run.
inline bool MachineTicks::RunDense(Record& r, uint64_t tick) {
    for (size_t k = 0; k < r.checks; ++k) {
        HandlerCopy<Condition>& condition = r.conditions[k];
        if (!condition.call) continue;
        const bool holds = condition.call(condition.bytes);
        if (Stamp() != takenAt_) [[unlikely]] {
            FinishChanged(r, k, holds, tick);
            return false;
        }
        if (!holds) continue;
        const Step step = Switch(r, k, tick);
        if (step != Step::Stays) return step == Step::Done;
        break;
    }
    if (!r.update.call || r.enteredAt >= tick) return true;
    r.update.call(r.update.bytes);
    return Stamp() == takenAt_;
}

[[gnu::noinline]] MachineTicks::Step MachineTicks::Switch(Record& r, size_t check, uint64_t tick) {
    StateMachine* machine = r.machine;
    machine->SwitchState(r.transitions[check]);
    const uint64_t now = Stamp();
    if (now == takenAt_) return Step::Stays; // a transition to none
    if (now == takenAt_ + 1) {               // the switch itself and nothing else
        takenAt_ = now;
        Take(r);
        return Step::Done;
    }
    // The enter or exit handlers changed something: the rest of the tick as the machine runs it.
    if (r.machine) machine->FinishTick(nullptr, tick);
    return Step::Changed;
}

// The check goes on over the transitions the list had when it began, skipping those removed since, each
// condition invoked through its list; then the switch, the any-state check and the update.
[[gnu::noinline]] void MachineTicks::FinishChanged(Record& r, size_t check, bool holds, uint64_t tick) {
    ITransition* taken = holds ? r.transitions[check] : nullptr;
    for (size_t k = check + 1; !taken && k < r.checks; ++k) {
        if (!r.machine) return;
        ITransition* transition = r.transitions[k];
        if (r.list->Contains(transition) && transition->Condition().Invoke()) taken = transition;
    }
    if (StateMachine* machine = r.machine) machine->FinishTick(taken, tick);
}

} // namespace NXBasic::FSM
