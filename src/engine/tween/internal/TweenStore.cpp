/*
 * Plays tweens held in records that are addressed by index and guarded by a generation number.
 * Creation takes a record and lists its index; each advance then moves the listed top-level
 * records, either by a short path inside the current loop or through the general move, which
 * crosses loop ends, fires callbacks and, for a sequence, moves the nested tweens the same way.
 * User code may kill a tween at nearly any step, so the code compares generations after each such
 * call and stops on a change. Killing only marks a record; compaction resets and recycles it once
 * no user code runs.
 */
#include "engine/tween/internal/TweenStore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/tween/internal/LerpCore.h"
#include "engine/tween/internal/PowerEase.h"

namespace engine::tween_internal {

namespace {
// Room for a short sequence's items, kept by the record from then on: a record that served only tweeners
// until now would otherwise grow its list item by item.
constexpr size_t kItems = 8;
constexpr size_t kKeep = 1024; // spare cores per kind; a burst beyond that goes back to the heap
} // namespace

TweenStore::TweenStore(uint32_t serial) : serial_(serial) {
    records_.reserve(64);
    active_.reserve(64);
    graveyard_.reserve(64);
    free_.reserve(64);
}

TweenStore::~TweenStore() = default;

Tween TweenStore::HandleOf(uint32_t index) const { return Tween(serial_, index, records_[index]->generation); }

// A handle resolves only if store, index and generation all match. Killing raises the generation
// and recycling keeps it, so a handle to an earlier tween in the same record gives null.
TweenRecord* TweenStore::Resolve(const Tween& handle) {
    if (handle.manager_ != serial_ || handle.index_ >= records_.size()) return nullptr;
    TweenRecord& r = *records_[handle.index_];
    if (!r.inUse || r.killed || r.generation != handle.generation_) return nullptr;
    return &r;
}

// The index is also appended to the active list, so a record must have left that list before it
// comes back through the free list. References to other records survive the growth here, because
// each record sits behind its own pointer.
uint32_t TweenStore::Allocate(RecordKind kind) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.push_back(std::make_unique<TweenRecord>());
    }
    TweenRecord& r = Rec(index);
    r.inUse = true;
    r.kind = kind;
    // Copied at creation: a later change of this default does not reach existing tweens, unlike
    // the default ease, which is looked up at each evaluation.
    r.autoKill = defaults.autoKill;
    active_.push_back(index);
    return index;
}

Tween TweenStore::CreateTweener(std::unique_ptr<ValueCore> core, float duration) {
    uint32_t index = Allocate(RecordKind::Tweener);
    TweenRecord& r = Rec(index);
    r.core = std::move(core);
    r.SetDuration(std::max(duration, 0.0f));
    return HandleOf(index);
}

Tween TweenStore::CreateTweener(std::unique_ptr<LerpCore<float>> core, float duration) {
    // The typed pointer is taken before the move and owns nothing; the record's core keeps the
    // object alive. The explicit base pointer type in the next call selects the general overload.
    LerpCore<float>* typed = core.get();
    Tween handle = CreateTweener(std::unique_ptr<ValueCore>(std::move(core)), duration);
    Rec(handle.index_).floatCore = typed;
    return handle;
}

std::unique_ptr<ValueCore> TweenStore::TakeSpare(int kind) {
    if (kind < 0 || static_cast<size_t>(kind) >= spares_.size() || spares_[kind].empty()) return nullptr;
    std::unique_ptr<ValueCore> core = std::move(spares_[kind].back());
    spares_[kind].pop_back();
    return core;
}

// Takes ownership in each case: a core that is not shelved, because its kind is negative or its
// shelf is full, is destroyed on return.
void TweenStore::KeepSpare(std::unique_ptr<ValueCore> core) {
    if (!core || core->spareKind < 0) return;
    const auto kind = static_cast<size_t>(core->spareKind);
    if (spares_.size() <= kind) spares_.resize(kind + 1);
    if (spares_[kind].size() >= kKeep) return;
    core->Release();
    spares_[kind].push_back(std::move(core));
}

// Only grows. A request at or below the present record count changes nothing.
void TweenStore::Reserve(size_t records) {
    if (records <= records_.size()) return;
    active_.reserve(records);
    graveyard_.reserve(records);
    free_.reserve(records);
    // The new records go under the freed ones, lowest index on top: records are handed out in the order
    // they would have been made in.
    const size_t first = records_.size();
    records_.reserve(records);
    for (size_t i = first; i < records; ++i) {
        records_.push_back(std::make_unique<TweenRecord>());
        records_.back()->items.reserve(kItems);
    }
    // With 3 records made and 6 requested, the front of the free list becomes 5, 4, 3. Indices are
    // taken from the back, so previously freed records go first, then 3, 4, 5.
    free_.insert(free_.begin(), records - first, 0);
    for (size_t i = 0; i < records - first; ++i)
        free_[i] = static_cast<uint32_t>(records - 1 - i);
}

void TweenStore::ReserveSpares(std::unique_ptr<ValueCore> (*make)(), size_t count) {
    if (count == 0) return;
    // One core has to be made to learn its kind; it is then kept as a spare itself.
    std::unique_ptr<ValueCore> probe = make();
    if (!probe || probe->spareKind < 0) return;
    const auto kind = static_cast<size_t>(probe->spareKind);
    if (spares_.size() <= kind) spares_.resize(kind + 1);
    // The cap is needed for the loop below to end: KeepSpare refuses cores beyond kKeep, so a
    // larger count would never be reached. The loop likewise relies on make returning the same
    // kind each time.
    count = std::min(count, kKeep);
    spares_[kind].reserve(count);
    KeepSpare(std::move(probe));
    while (spares_[kind].size() < count)
        KeepSpare(make());
}

Tween TweenStore::CreateSequence() {
    uint32_t index = Allocate(RecordKind::Sequence);
    // A recycled record may already have the room, since compaction hands its item list on.
    if (Rec(index).items.capacity() < kItems) Rec(index).items.reserve(kItems);
    Rec(index).ease = Ease::Linear;
    return HandleOf(index);
}

// Recycles killed records, then drops killed and nested entries from the active list. Both happen
// in one pass: a freed index left in the active list would be listed twice after its next use.
void TweenStore::Compact() {
    // An advance called from inside a callback leaves the records to the next one: the callback's own
    // record may be among the killed.
    if (!activeDirty_ || calling_ > 0) return;
    activeDirty_ = false;
    for (uint32_t index : graveyard_) {
        TweenRecord& r = Rec(index);
        // The generation outlives the reset. Starting it over could let an old handle or sequence
        // item match the record's next tween.
        uint32_t generation = r.generation;
        KeepSpare(std::move(r.core));
        std::vector<SequenceItem> items = std::move(r.items);
        items.clear();
        r = TweenRecord{};
        r.generation = generation;
        r.items = std::move(items); // its capacity serves the next sequence in this record
        free_.push_back(index);
    }
    graveyard_.clear();
    std::erase_if(active_, [this](uint32_t index) {
        const TweenRecord& r = *records_[index];
        return !r.inUse || r.killed || r.parent != kNone;
    });
}

// With a duration of 0.5 and 3 loops, 1.25 seconds gives loop 2 at 0.25. At 1.5 the computed loop
// 3 does not exist, so the result is loop 2 at its end, 0.5, and not the start of a further loop.
void TweenStore::Locate(const TweenRecord& r, float elapsed, int& loop, float& position) {
    if (r.duration <= 0.0f) {
        loop = r.Endless() ? 0 : r.loops - 1;
        position = 0.0f;
        return;
    }
    // The product can land one loop off next to a boundary; the boundaries, as Goto computes them, decide.
    loop = static_cast<int>(elapsed * r.invDuration);
    if (static_cast<float>(loop + 1) * r.duration <= elapsed)
        ++loop;
    else if (loop > 0 && static_cast<float>(loop) * r.duration > elapsed)
        --loop;
    if (!r.Endless() && loop >= r.loops) {
        loop = r.loops - 1;
        position = r.duration;
        return;
    }
    position = std::min(elapsed - static_cast<float>(loop) * r.duration, r.duration);
}

namespace {

// Swallows what the call throws after logging it, so the caller goes on. Results that the call
// writes through captures keep their earlier values when it throws before setting them.
template <typename F> void Guarded(const char* context, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogException(context, e);
    } catch (...) {
        Debug::LogError(std::string(context) + ": an exception that is not a std::exception");
    }
}

} // namespace

void TweenStore::EndCall() {
    // Functions replaced meanwhile go once no user code of this store is running any more.
    if (--calling_ == 0 && !retired_.empty()) retired_.clear();
}

// EndCall needs no scope guard because Guarded catches what user code throws. The raised count
// holds back compaction and makes Replace keep the functions it swaps out.
template <typename F> void TweenStore::CallUser(const char* context, F&& call) {
    ++calling_;
    Guarded(context, call);
    EndCall();
}

// In line in the steps below: with the usual presets it is a few multiplications.
[[gnu::always_inline]] inline float TweenStore::Progress(const TweenRecord& r, float t) {
    // A custom ease wins over the preset. An unset preset reads the store's default on each
    // evaluation, so changing that default also affects tweens already playing.
    if (r.customEase) return CustomProgress(r, t);
    const Ease ease = r.ease == Ease::Unset ? defaults.ease : r.ease;
    if (IsPowerEase(ease)) return PowerEase(ease, std::min(std::max(t, 0.0f), 1.0f));
    return EaseEvaluate(ease, t, r.easeParams);
}

float TweenStore::CustomProgress(const TweenRecord& r, float t) {
    float progress = 0.0f;
    // The reference is to the function itself, not to the record's slot. If the ease replaces
    // itself, Replace moves the old pointer to the retired list and this function stays alive
    // until the call ends.
    const EaseFunction& ease = *r.customEase;
    CallUser("tween ease", [&] { progress = ease(std::clamp(t, 0.0f, 1.0f)); });
    return progress;
}

// The generation is read again after the call, since the callback may have killed its own tween. A
// callback that throws is logged and counts as having run.
bool TweenStore::FireNow(const Callback& callback, uint32_t index, uint32_t generation) {
    const std::function<void()>& fn = *callback;
    CallUser("tween callback", fn);
    return records_[index]->generation == generation;
}

// ---- playback ----

bool TweenStore::Goto(uint32_t index, float target, bool callbacks) {
    TweenRecord& r = Rec(index);
    const uint32_t generation = r.generation;
    // A tween whose target is gone ends quietly: it is marked killed without OnKill.
    if (r.TargetDestroyed()) {
        MarkKilled(index);
        return false;
    }
    if (!r.started) {
        // Set before Startup and onStart run, so a nested move of the same tween from user code
        // cannot start it twice. Startup thus happens on the first move, after any delay, and not
        // at creation.
        r.started = true;
        if (r.core) r.core->Startup(r.relative);
        if (callbacks && !Fire(r.onStart, index, generation)) return false;
    }
    const float full = r.FullDuration();
    target = std::clamp(target, 0.0f, full);

    if (target < r.elapsed) {
        // Backwards (rewinds, sequences playing back): positions only.
        int loop;
        float position;
        Locate(r, target, loop, position);
        r.elapsed = target;
        r.loop = loop;
        // Cleared so that a tween moved back from its end can play on and complete again.
        r.complete = false;
        return ApplyLoop(index, loop, position, false);
    }

    int loop = r.loop;
    float position = 0.0f;
    // Zero-length loops are kept out of the loop below: their boundaries are all 0, so an endless
    // tween would never leave it.
    if (r.duration <= 0.0f) {
        Locate(r, r.elapsed, loop, position);
    } else {
        // Loop ends crossed on the way: each ends its loop and fires OnStepComplete.
        while (r.Endless() || loop + 1 < r.loops) {
            // With a duration of 1, 3 loops and a move from 0.5 to 2.25, this applies the end of
            // loop 0, then the end of loop 1, and leaves 0.25 for loop 2. The last loop's end is
            // not handled here but by the completion step at the bottom.
            float boundary = static_cast<float>(loop + 1) * r.duration;
            if (target < boundary) break;
            if (!ApplyLoop(index, loop, r.duration, callbacks)) return false;
            // Stored before the callback, so code that it runs finds the tween at the boundary and
            // not at its old position.
            r.elapsed = boundary;
            r.loop = loop + 1;
            if (callbacks && !Fire(r.onStepComplete, index, generation)) return false;
            ++loop;
            // A restarting sequence rewinds its nested tweens before the next loop.
            if (r.kind == RecordKind::Sequence && r.loopType != LoopType::Yoyo && !ApplyLoop(index, loop, 0.0f, false))
                return false;
        }
        position = std::min(target - static_cast<float>(loop) * r.duration, r.duration);
    }
    if (!ApplyLoop(index, loop, position, callbacks)) return false;
    r.elapsed = target;
    r.loop = loop;
    // Keeps the elapsed time of an endless tween small, so float steps do not lose precision. With
    // a duration of 0.5, elapsed 2.75 in loop 5 becomes 0.75 in loop 1, and loopOffset grows by 4,
    // so incremental loops still count 5.
    if (r.Endless() && loop >= 2 && r.duration > 0.0f) {
        // An even number of loops keeps the direction of back-and-forth loops.
        int shift = loop - loop % 2;
        r.elapsed -= static_cast<float>(shift) * r.duration;
        r.loop -= shift;
        r.loopOffset += shift;
    }
    if (callbacks && !Fire(r.onUpdate, index, generation)) return false;
    // The complete flag makes the final callbacks fire once per run: another move to the end finds
    // it set. The last loop reports its step before the whole tween reports completion.
    if (!r.Endless() && target >= full && !r.complete) {
        r.complete = true;
        if (callbacks && !Fire(r.onStepComplete, index, generation)) return false;
        if (callbacks && !Fire(r.onComplete, index, generation)) return false;
    }
    return true;
}

bool TweenStore::ApplyLoop(uint32_t index, int loop, float position, bool callbacks) {
    TweenRecord& r = Rec(index);
    // Odd Yoyo loops run a sequence's children backwards: with a duration of 2, position 0.5 in
    // loop 1 puts them at 1.5.
    const bool backwards = r.loopType == LoopType::Yoyo && loop % 2 == 1;
    if (r.kind == RecordKind::Sequence) return MoveChildren(index, backwards ? r.duration - position : position, callbacks);
    // Checked again although Goto did so, because callbacks fired at earlier loop ends may have
    // destroyed the target.
    if (r.TargetDestroyed()) {
        MarkKilled(index);
        return false;
    }
    return !r.core || ApplyValue(r, loop, position);
}

[[gnu::always_inline]] inline bool TweenStore::ApplyValue(TweenRecord& r, int loop, float position) {
    // The end of a loop gives exactly 1, free of rounding. A zero duration also lands here, as 0
    // >= 0, and so writes the end value.
    float t = position >= r.duration ? 1.0f : position * r.invDuration;
    // Time is flipped before easing, so the way back retraces the same curve in reverse.
    if (r.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
    const uint32_t generation = r.generation;
    const float progress = Progress(r, t);
    const int increments = r.loopType == LoopType::Incremental ? loop + r.loopOffset : 0;
    if (r.floatCore)
        r.floatCore->Apply(progress, increments);
    else
        r.core->Apply(progress, increments);
    // The record itself never moves, even when the setter made new tweens.
    return r.generation == generation;
}

// The upper bound is strict: a step that lands exactly on the loop end goes to Goto, which fires
// the callbacks due there.
bool TweenStore::WithinLoop(const TweenRecord& r, float target) {
    // A zero duration fails the last test (target >= elapsed >= 0); sequences have no core.
    return r.core && r.started && target >= r.elapsed && target < static_cast<float>(r.loop + 1) * r.duration;
}

// Leaves out the target check that Goto makes, because Advance makes it just before. The elapsed
// time is stored before onUpdate, so a throwing callback does not lose the step.
[[gnu::always_inline]] inline bool TweenStore::StepWithinLoop(TweenRecord& r, float target) {
    if (!ApplyValue(r, r.loop, target - static_cast<float>(r.loop) * r.duration)) return false;
    r.elapsed = target;
    if (!r.onUpdate) return true;
    // Called inside the advance's own guard, which logs what it throws.
    const uint32_t generation = r.generation;
    (*r.onUpdate)();
    return r.generation == generation;
}

bool TweenStore::MoveChildren(uint32_t index, float position, bool callbacks) {
    TweenRecord& s = Rec(index);
    const uint32_t generation = s.generation;
    const bool forward = position >= s.playhead;
    // Stored before the children move, so the next call takes its direction from this position
    // even if this pass stops early.
    s.playhead = position;
    const size_t n = s.items.size();
    for (size_t k = 0; k < n; ++k) {
        // Forward passes walk the items in order so the later ones win; backward passes in reverse.
        SequenceItem& item = s.items[forward ? k : n - 1 - k];
        if (item.tween == kNone) {
            if (forward && !item.fired && position >= item.start) {
                // Marked as passed even when callbacks are off, so it does not fire later on the
                // same way forward. A backward pass reaching its start arms it again.
                item.fired = true;
                if (callbacks && !Fire(item.callback, index, generation)) return false;
            } else if (!forward && position <= item.start) {
                item.fired = false;
            }
            continue;
        }
        TweenRecord& child = Rec(item.tween);
        if (child.generation != item.generation || child.killed) continue;  // its target was destroyed
        if (forward && position < item.start) continue;                    // not reached yet
        if (!forward && !child.started) continue;
        // An item starting at 1 with length 2 gets local time 2 at position 4, so a large step
        // still brings it to its end. Going back to 0.5 gives 0, its start.
        float local = std::clamp(position - item.start, 0.0f, item.length);
        // The started test matters for a child at local time 0: it equals the initial elapsed
        // time, yet the child still needs its first move.
        if (child.started && local == child.elapsed) continue;
        // The result is ignored because a child that ends does not end the sequence. Only the
        // sequence's own generation decides whether the walk goes on.
        Goto(item.tween, local, callbacks && forward);
        if (s.generation != generation) return false;
    }
    return true;
}

void TweenStore::Advance(float deltaTime, float unscaledDeltaTime) {
    if (advancing_) {
        Debug::LogError("TweenManager::Advance called from inside a tween callback; ignored");
        return;
    }
    advancing_ = true;
    ++calling_; // the whole pass runs user code
    // Tweens created by callbacks during this pass are appended past n and wait for the next frame.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        // Read by index on each turn, because a callback that creates a tween may reallocate the
        // list.
        const uint32_t index = active_[i];
        TweenRecord& r = Rec(index);
        if (!r.inUse || r.killed || r.parent != kNone || !r.playing || r.complete) continue;
        if (r.TargetDestroyed()) {
            MarkKilled(index);
            continue;
        }
        float step = r.unscaled ? unscaledDeltaTime : deltaTime;
        if (!r.delayDone) {
            r.delayElapsed += step;
            if (r.delayElapsed < r.delay) continue;
            r.delayDone = true;
            // Time beyond the delay is played at once: with a delay of 0.5, 0.375 already waited
            // and a step of 0.25, the tween moves by 0.125 in this frame.
            step = r.delayElapsed - r.delay;
        }
        const uint32_t generation = r.generation;
        // Stays false if the update throws, which skips the auto-kill for this pass.
        bool alive = false;
        Guarded("tween update", [&] {
            // Most frames move a playing tween within its current loop; the rest go the general way.
            const float target = r.elapsed + step;
            alive = WithinLoop(r, target) ? StepWithinLoop(r, target) : Goto(index, target, true);
        });
        if (alive && r.generation == generation && r.complete && r.autoKill) KillRecord(index, true);
    }
    // Must come before Compact, which does nothing while the call depth is above zero.
    EndCall();
    advancing_ = false;
    Compact();
}

// ---- control ----

void TweenStore::MarkKilled(uint32_t index) {
    TweenRecord& r = Rec(index);
    if (r.killed) return;
    r.killed = true;
    ++r.generation;
    r.playing = false;
    graveyard_.push_back(index);
    activeDirty_ = true;
    for (const SequenceItem& item : r.items) {
        if (item.tween == kNone) continue;
        TweenRecord& child = Rec(item.tween);
        if (child.generation == item.generation && !child.killed) MarkKilled(item.tween);
    }
}

void TweenStore::KillRecord(uint32_t index, bool fireOnKill) {
    TweenRecord& r = Rec(index);
    if (r.killed) return;
    // The record stays until the next compaction, after every callback has returned.
    const Callback& onKill = r.onKill;
    // Marking comes first, so the callback sees an inactive tween and cannot kill it a second
    // time.
    MarkKilled(index);
    if (fireOnKill && onKill) CallUser("tween OnKill", *onKill);
}

// Jumps over any delay left and plays to the end with callbacks. Endless tweens have no end and
// are left alone.
void TweenStore::CompleteRecord(uint32_t index, bool allowAutoKill) {
    TweenRecord& r = Rec(index);
    if (r.killed || r.Endless() || r.complete) return;
    if (r.TargetDestroyed()) {
        MarkKilled(index);
        return;
    }
    r.delayDone = true;
    const uint32_t generation = r.generation;
    CallUser("tween complete", [&] { Goto(index, r.FullDuration(), true); });
    if (r.generation == generation && allowAutoKill && r.autoKill && r.parent == kNone) KillRecord(index, true);
}

void TweenStore::Kill(uint32_t index, bool complete) {
    TweenRecord& r = Rec(index);
    const uint32_t generation = r.generation;
    if (r.TargetDestroyed()) {
        MarkKilled(index);
        return;
    }
    // Auto-kill is turned off here because the next line does the killing. If a completion
    // callback has already killed the tween, the generation differs and OnKill is not fired twice.
    if (complete) CompleteRecord(index, false);
    if (r.generation == generation) KillRecord(index, true);
}

void TweenStore::Complete(uint32_t index) { CompleteRecord(index, true); }

void TweenStore::Restart(uint32_t index, bool includeDelay, bool play) {
    TweenRecord& r = Rec(index);
    if (r.TargetDestroyed()) {
        MarkKilled(index);
        return;
    }
    const uint32_t generation = r.generation;
    // Reset before the rewind, so an incremental tween returns to the value of its first loop.
    r.loopOffset = 0;
    if (r.started) {
        // The rewind is silent, and the started flag stays set: Startup and onStart do not run
        // again on a restart.
        CallUser("tween restart", [&] { Goto(index, 0.0f, false); });
        if (r.generation != generation) return;
    }
    r.elapsed = 0.0f;
    r.loop = 0;
    // Goto does not clear this in each case: a completed zero-length tween has elapsed 0, so a
    // move to 0 counts as forward and leaves the flag set.
    r.complete = false;
    if (includeDelay) {
        r.delayDone = false;
        r.delayElapsed = 0.0f;
    } else {
        r.delayDone = true;
    }
    r.playing = play;
}

void TweenStore::From(uint32_t index, bool relative) {
    TweenRecord& r = Rec(index);
    if (r.started || r.isFrom || !r.core) {
        Debug::LogWarning("Tween::From: only before the tween starts, once, and not on sequences; ignored");
        return;
    }
    if (r.TargetDestroyed()) {
        MarkKilled(index);
        return;
    }
    r.isFrom = true;
    // The flag goes to SetupFrom as an argument instead, so the later Startup is not told to treat
    // the tween as relative.
    r.relative = false;
    r.core->SetupFrom(relative);
}

// ---- sequences ----

bool TweenStore::CanInsert(uint32_t sequence, uint32_t tween) {
    TweenRecord& s = Rec(sequence);
    TweenRecord& c = Rec(tween);
    // The first rule that fails is the one reported. Requiring both sides to have no parent, and
    // to differ, also rules out cycles: a sequence that already sits inside the tween has a
    // parent.
    const char* problem = nullptr;
    if (s.kind != RecordKind::Sequence) problem = "the target of Append/Insert is not a sequence";
    else if (s.started) problem = "the sequence has started playing; build it before its first frame";
    else if (s.parent != kNone) problem = "the sequence is nested in another sequence; build it before nesting";
    else if (sequence == tween) problem = "a sequence cannot contain itself";
    else if (c.parent != kNone) problem = "the tween is already in a sequence";
    else if (c.started) problem = "the tween has started playing; add tweens before their first frame";
    if (problem) {
        Debug::LogError(std::string("Sequence: ") + problem + "; the tween was not added");
        return false;
    }
    return true;
}

bool TweenStore::Insert(uint32_t sequence, float at, uint32_t tween) {
    if (!CanInsert(sequence, tween)) return false;
    TweenRecord& s = Rec(sequence);
    TweenRecord& c = Rec(tween);
    if (c.Endless()) {
        Debug::LogWarning("Sequence: a nested tween cannot loop forever; it plays one loop");
        c.loops = 1;
    }
    at = std::max(at, 0.0f);
    SequenceItem item;
    // The tween's delay becomes part of its place in the sequence. Inserted at 1 with a delay of
    // 0.5 and two loops of 1 second, it starts at 1.5, has length 2 and stretches the sequence to
    // at least 3.5.
    item.start = at + c.delay;
    item.length = c.FullDuration();
    item.tween = tween;
    item.generation = c.generation;
    c.delay = 0.0f;
    c.delayDone = true;
    c.parent = sequence;
    // The sequence must keep its finished children, because a later loop or rewind moves them
    // again.
    c.autoKill = false;
    activeDirty_ = true; // the tween now plays through its sequence
    s.items.push_back(std::move(item));
    // Holds the insertion point without the delay, so a joined tween starts counting from the same
    // moment as this one.
    s.lastInsert = at;
    s.SetDuration(std::max(s.duration, s.items.back().start + s.items.back().length));
    return true;
}

bool TweenStore::Join(uint32_t sequence, uint32_t tween) { return Insert(sequence, Rec(sequence).lastInsert, tween); }

bool TweenStore::InsertCallback(uint32_t sequence, float at, Callback callback) {
    TweenRecord& s = Rec(sequence);
    if (s.started || s.kind != RecordKind::Sequence) {
        Debug::LogError("Sequence: callbacks are added before the sequence starts playing; not added");
        return false;
    }
    SequenceItem item;
    item.start = std::max(at, 0.0f);
    item.callback = std::move(callback);
    s.items.push_back(std::move(item));
    s.lastInsert = s.items.back().start;
    // A callback placed past the end lengthens the sequence, so that playback reaches it.
    s.SetDuration(std::max(s.duration, s.items.back().start));
    return true;
}

bool TweenStore::AddInterval(uint32_t sequence, float seconds, bool prepend) {
    TweenRecord& s = Rec(sequence);
    if (s.started || s.kind != RecordKind::Sequence) {
        Debug::LogError("Sequence: intervals are added before the sequence starts playing; not added");
        return false;
    }
    seconds = std::max(seconds, 0.0f);
    if (prepend) {
        // Items keep their spacing: starts of 0 and 1 become 0.5 and 1.5 after half a second is
        // put in front.
        for (SequenceItem& item : s.items) item.start += seconds;
        s.lastInsert += seconds;
    } else {
        // After an interval of 1 added to a sequence of 2 seconds, a Join lands at 2, where the
        // interval begins, while the duration is now 3.
        s.lastInsert = s.duration;
    }
    s.SetDuration(s.duration + seconds);
    return true;
}

// ---- targets ----

bool TweenStore::Aims(uint32_t index, const void* target) const {
    const TweenRecord& r = *records_[index];
    if (r.target == target) return true;
    for (const SequenceItem& item : r.items) {
        if (item.tween == kNone) continue;
        const TweenRecord& child = *records_[item.tween];
        if (child.generation == item.generation && !child.killed && Aims(item.tween, target)) return true;
    }
    return false;
}

std::vector<Tween> TweenStore::TweensOf(const void* target) {
    std::vector<Tween> out;
    TweensOf(target, out);
    return out;
}

void TweenStore::TweensOf(const void* target, std::vector<Tween>& out) {
    // Without this, a null target would match records that have no target set. Matches are
    // appended; what the list already holds stays.
    if (!target) return;
    for (uint32_t index : active_) {
        const TweenRecord& r = Rec(index);
        if (r.inUse && !r.killed && r.parent == kNone && Aims(index, target)) out.push_back(HandleOf(index));
    }
}

int TweenStore::KillAll(bool complete) {
    // Handles are collected first because callbacks may change the active list during the kills.
    // Tweens ended by an earlier callback no longer resolve and are not counted, and tweens
    // created meanwhile survive.
    std::vector<Tween> all;
    for (uint32_t index : active_) {
        const TweenRecord& r = Rec(index);
        if (r.inUse && !r.killed && r.parent == kNone) all.push_back(HandleOf(index));
    }
    int count = 0;
    for (const Tween& t : all)
        if (Resolve(t)) {
            Kill(t.index_, complete);
            ++count;
        }
    return count;
}

void TweenStore::Clear() {
    // Walks all records and not just the active list, which may no longer hold nested tweens.
    // Called from inside a callback, it only marks them, and the next advance frees them.
    for (uint32_t index = 0; index < records_.size(); ++index)
        if (Rec(index).inUse && !Rec(index).killed) MarkKilled(index);
    Compact();
}

int TweenStore::ActiveCount() const {
    int count = 0;
    for (uint32_t index : active_) {
        const TweenRecord& r = *records_[index];
        // The list alone is not enough: killed and newly nested tweens stay in it until the next
        // compaction.
        if (r.inUse && !r.killed && r.parent == kNone) ++count;
    }
    return count;
}

// ---- the running engine's store ----

TweenStore* TweenStore::Of(const Tween& handle) {
    if (handle.manager_ == 0) return nullptr;
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    TweenManager* manager = engine->FindSystem<TweenManager>();
    // Comparing serials turns away handles made by a different manager, whose index could
    // otherwise point at an unrelated record here.
    if (!manager || manager->store().serial() != handle.manager_) return nullptr;
    return &manager->store();
}

TweenStore& CurrentStore() { return TweenManager::Get().store(); }

}  // namespace engine::tween_internal
