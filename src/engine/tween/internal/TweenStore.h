// The records of every tween of one manager and the playback rules: delays, loops, sequences, callbacks,
// kill and complete. Internal to engine/tween; the public handles (Tween, Sequence, Tweens) call it.
//
// Records are never freed while the store advances or runs a callback: a killed record gets a new
// generation at once (so its handles turn inert) and is freed at the end of the next advance. This is what
// lets callbacks create, kill and complete tweens while the store walks its lists. A callback or custom
// ease replaced while user code runs is kept until the outermost call returns, so a function may replace
// itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ScratchStack.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/internal/TweenRecord.h"

namespace engine::tween_internal {

class TweenStore {
public:
    explicit TweenStore(uint32_t serial);
    ~TweenStore();

    uint32_t serial() const { return serial_; }
    TweenDefaults defaults;

    // Creation: the new tween plays from the next advance.
    Tween CreateTweener(std::unique_ptr<ValueCore> core, float duration);
    // Float tweens are most tweens: their records also keep the core by its type, so that an advance calls it
    // directly.
    Tween CreateTweener(std::unique_ptr<LerpCore<float>> core, float duration);
    Tween CreateSequence();
    // A freed core of this kind (ValueCore::spareKind) to reuse, or null: tweens started all through play
    // (a fade per spark of every burst) then cost no allocation.
    std::unique_ptr<ValueCore> TakeSpare(int kind);
    // Room for this many tweens and sequences alive at once, their records made now, and for spare cores
    // of the given kind: play that stays within it creates no record and grows no list.
    void Reserve(size_t records);
    void ReserveSpares(std::unique_ptr<ValueCore> (*make)(), size_t count);
    size_t RecordCount() const { return records_.size(); }
    size_t SpareCount(int kind) const {
        return kind >= 0 && static_cast<size_t>(kind) < spares_.size() ? spares_[kind].size() : 0;
    }
    // The record of a live tween of this store, or null.
    TweenRecord* Resolve(const Tween& handle);
    uint32_t IndexOf(const Tween& handle) const { return handle.index_; }

    void Advance(float deltaTime, float unscaledDeltaTime);

    // Control of a top-level tween.
    void Kill(uint32_t index, bool complete);
    void Complete(uint32_t index);
    void Restart(uint32_t index, bool includeDelay, bool play);
    void From(uint32_t index, bool relative);

    // Sequences; false (with an error logged) when the tween cannot be added.
    bool Insert(uint32_t sequence, float at, uint32_t tween);
    bool Join(uint32_t sequence, uint32_t tween);
    bool InsertCallback(uint32_t sequence, float at, Callback callback);
    bool AddInterval(uint32_t sequence, float seconds, bool prepend);

    // Top-level tweens aiming at the target, directly or through a tween nested in a sequence.
    std::vector<Tween> TweensOf(const void* target);
    void TweensOf(const void* target, std::vector<Tween>& out);
    // Runs `action` on each of them that is still active when reached (an earlier one's callbacks may end
    // it); the count of those it ran on. The list is a kept scratch list: killing by target allocates
    // nothing.
    template <typename F> int ForTweensOf(const void* target, F&& action) {
        auto lease = targetScratch_.Take();
        TweensOf(target, *lease);
        int count = 0;
        for (const Tween& t : *lease) {
            if (!t.IsActive()) continue;
            action(t);
            ++count;
        }
        return count;
    }
    int KillAll(bool complete);
    // Kills everything without callbacks and frees every record.
    void Clear();
    int ActiveCount() const;

    // Puts a callback or custom ease into its slot; the one it replaces is kept alive while user code runs.
    template <typename T> void Replace(std::shared_ptr<const T>& slot, std::shared_ptr<const T> value) {
        if (calling_ > 0 && slot) retired_.push_back(std::move(slot));
        slot = std::move(value);
    }

    // The store of the running engine's tween manager if the handle belongs to it, else null.
    static TweenStore* Of(const Tween& handle);

    // Seconds into the current loop; the loop index.
    static void Locate(const TweenRecord& r, float elapsed, int& loop, float& position);

private:
    TweenRecord& Rec(uint32_t index) { return *records_[index]; }
    Tween HandleOf(uint32_t index) const;
    uint32_t Allocate(RecordKind kind);
    void Compact();
    void KeepSpare(std::unique_ptr<ValueCore> core);
    // Moves a record to `target` seconds into its loops; false when it ended meanwhile.
    bool Goto(uint32_t index, float target, bool callbacks);
    bool ApplyLoop(uint32_t index, int loop, float position, bool callbacks);
    bool MoveChildren(uint32_t index, float position, bool callbacks);
    // Writes a tweener's value `position` seconds into loop `loop`; false when the tween ended meanwhile.
    bool ApplyValue(TweenRecord& r, int loop, float position);
    // Moving forward to `target` stays inside the tweener's current loop: no loop end, no completion.
    static bool WithinLoop(const TweenRecord& r, float target);
    // Goto for that case; runs inside the advance's guard.
    bool StepWithinLoop(TweenRecord& r, float target);
    float Progress(const TweenRecord& r, float t);
    [[gnu::noinline]] float CustomProgress(const TweenRecord& r, float t);
    // Runs a callback; false when the record ended meanwhile.
    bool Fire(const Callback& callback, uint32_t index, uint32_t generation) {
        return !callback || FireNow(callback, index, generation);
    }
    bool FireNow(const Callback& callback, uint32_t index, uint32_t generation);
    // Runs user code (a callback or custom ease) with exceptions logged under `context`.
    template <typename F> void CallUser(const char* context, F&& call);
    // The end of a user call (or of the advance): frees what was replaced meanwhile when it is the outermost.
    void EndCall();
    bool Aims(uint32_t index, const void* target) const;
    void CompleteRecord(uint32_t index, bool allowAutoKill);
    void KillRecord(uint32_t index, bool fireOnKill);
    // Turns the record (and its nested tweens) inert; freed at the next compaction.
    void MarkKilled(uint32_t index);
    bool CanInsert(uint32_t sequence, uint32_t tween);

    uint32_t serial_;
    std::vector<std::unique_ptr<TweenRecord>> records_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;     // top-level tweens in creation order
    std::vector<uint32_t> graveyard_;  // killed, to free at the next compaction
    bool advancing_ = false;
    bool activeDirty_ = false; // active_ holds killed or nested entries to drop at the next compaction
    int calling_ = 0;          // depth of user calls running now
    std::vector<std::shared_ptr<const void>> retired_; // replaced while user code ran
    std::vector<std::vector<std::unique_ptr<ValueCore>>> spares_; // freed cores by kind
    ScratchStack<Tween> targetScratch_;
};

// The running engine's store (creates the manager). Needs a running engine.
TweenStore& CurrentStore();

}  // namespace engine::tween_internal
