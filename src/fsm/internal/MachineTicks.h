// The started machines as the ticker walks them. Beside each machine's handler in the ticker's list, place
// for place, the ticker keeps a dense record of what the machine's tick reads: copies of its current state's
// lone condition handlers (with their transitions) and of that state's lone update handler, in one array. A
// tick walks the array and calls the copies, reading the records and the user's data and not the machines,
// states, transitions and handler lists.
//
// The records are taken again by the first tick after anything they copy may have changed: a handler list of
// either signature anywhere (the events' Changes()), a transition list, a machine's current state. A machine
// whose tick reads more than a record holds (its own update handlers, any-state transitions, a state of
// another kind, a handler kept as a std::function, more conditions than fit) is ticked through its handler.
// The moment a handler changes anything the records copy, the rest of the tick goes through the handlers, as
// the ticker's list would run it; so does a tick started from inside a tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "fsm/HandlerCopy.h"
#include "fsm/StateEventHandles.h"

namespace NXBasic::FSM {

class ITransition;
class StateMachine;
class TransitionList;

class MachineTicks {
public:
    // A change the records depend on besides the handler lists: a transition list changed, a machine entered
    // a state.
    static void NoteChange() { ++changes_; }

    // A started machine, whose handler in the ticker's list was just added with this token.
    void Join(StateMachine* machine, engine::EventToken token);
    void Leave(StateMachine* machine);

    // One tick of every machine, in step with the handlers of `list`, the ticker's list: false, having done
    // nothing, when that list holds other handlers than the machines' (or the tick runs inside another), and
    // the caller invokes the list instead.
    bool Tick(StateEmptyEventHandle& list, uint64_t tick);

private:
    using Condition = StateTransitionConditionEventHandle;
    using Update = StateEmptyEventHandle;
    static constexpr size_t kChecks = 4;

    // What a tick reads comes first: with up to three conditions, two cache lines.
    struct alignas(64) Record {
        HandlerCopy<Update> update;                 // none: the state has no update handler
        uint64_t enteredAt = 0;                     // the tick its current state was entered at
        uint8_t checks = 0;                         // conditions copied
        bool dense = false;                         // false: tick the machine through its handler
        HandlerCopy<Condition> conditions[kChecks]; // none: the condition list is empty
        ITransition* transitions[kChecks] = {};
        StateMachine* machine = nullptr; // none: the machine left during a walk
        TransitionList* list = nullptr;  // the current state's transition list
        engine::EventToken token;        // the machine's handler in the ticker's list
    };
    enum class Step { Done, Stays, Changed };

    // Each count only grows, so their sum moves whenever one of them does.
    static uint64_t Stamp() { return Condition::Changes() + Update::Changes() + changes_; }
    void TakeAll(const StateEmptyEventHandle& list);
    static void Take(Record& record);
    // StateMachine::Tick through the record; false once a handler changed what the records copy.
    bool RunDense(Record& record, uint64_t tick);
    // The switch a condition that holds asks for.
    Step Switch(Record& record, size_t check, uint64_t tick);
    // The rest of a machine's tick once a condition changed something.
    void FinishChanged(Record& record, size_t check, bool holds, uint64_t tick);
    void EndWalk();
    static void Prefetch(const Record& record);
    static constexpr size_t kAhead = 4; // records between the one prefetched for and the one ticked

    static inline thread_local uint64_t changes_ = 0;

    // Neither moves nor is taken again while a handler that a tick called from it runs: records of machines
    // started during a tick wait in joined_, records of machines that leave are only marked.
    std::vector<Record> records_;
    std::vector<Record> joined_;
    bool left_ = false;    // records_ holds marked records
    bool taken_ = false;   // the records were taken at takenAt_
    bool inStep_ = false;  // the ticker's list held the machines' handlers alone, place for place
    uint64_t takenAt_ = 0; // Stamp() when the records were taken
    int walking_ = 0;      // ticks under way
};

} // namespace NXBasic::FSM
