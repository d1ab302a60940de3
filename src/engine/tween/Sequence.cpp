/*
 * Translates the building calls of a sequence into operations on the tween store. A Sequence is
 * just a handle: each call resolves it to a live record through Find, turns handles into store
 * indexes and lets the store change the timeline. When the handle no longer leads to a live
 * sequence the call does nothing, and in every case it returns the handle, so calls can be
 * chained.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Debug.h"
#include "engine/tween/internal/TweenStore.h"

namespace engine {

using tween_internal::RecordKind;
using tween_internal::TweenRecord;
using tween_internal::TweenStore;

namespace {

// The store and record of a live sequence and of a live tween of the same store, or nulls.
struct Pair {
    TweenStore* store = nullptr;
    TweenRecord* sequence = nullptr;
    TweenRecord* tween = nullptr;
};

// Looks the tween up in the sequence's own store, since the indexes passed on are meaningful only
// there. A non-null `sequence` implies a non-null `store`, and a non-null `tween` implies both, so
// callers test just the last one they need. A dead sequence is passed over silently; a dead tween
// is logged under the name in `what`.
Pair Find(const Tween& sequence, const Tween* tween, const char* what) {
    Pair p;
    p.store = TweenStore::Of(sequence);
    if (p.store) p.sequence = p.store->Resolve(sequence);
    // A handle to another kind of record counts as no sequence.
    if (p.sequence && p.sequence->kind != RecordKind::Sequence) p.sequence = nullptr;
    if (tween && p.sequence) {
        p.tween = p.store->Resolve(*tween);
        if (!p.tween) Debug::LogWarning(std::string("Sequence::") + what + ": the tween is not active; nothing added");
    }
    return p;
}

}  // namespace

Sequence Sequence::Create() { return Sequence(tween_internal::CurrentStore().CreateSequence()); }

Sequence Sequence::Append(const Tween& tween) const {
    Pair p = Find(*this, &tween, "Append");
    // The current duration is the end of the timeline: on a sequence 2 seconds long the tween goes
    // in at 2.
    if (p.tween) p.store->Insert(p.store->IndexOf(*this), p.sequence->duration, p.store->IndexOf(tween));
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    Pair p = Find(*this, &tween, "Join");
    // No time is passed, because the store works out the start from the item added last.
    if (p.tween) p.store->Join(p.store->IndexOf(*this), p.store->IndexOf(tween));
    return *this;
}

Sequence Sequence::Insert(float atSeconds, const Tween& tween) const {
    Pair p = Find(*this, &tween, "Insert");
    if (p.tween) p.store->Insert(p.store->IndexOf(*this), atSeconds, p.store->IndexOf(tween));
    return *this;
}

Sequence Sequence::Prepend(const Tween& tween) const {
    Pair p = Find(*this, &tween, "Prepend");
    if (!p.tween) return *this;
    // Make room at the start, then place the tween there.
    float length = p.tween->FullDuration() + p.tween->delay;
    // An endless tween gets room for a single pass plus its delay.
    if (p.tween->Endless()) length = p.tween->duration + p.tween->delay;
    uint32_t index = p.store->IndexOf(*this);
    // The tween goes in only if the room was made; otherwise it would lie on top of the items
    // already at the start.
    if (p.store->AddInterval(index, length, true)) p.store->Insert(index, 0.0f, p.store->IndexOf(tween));
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    Pair p = Find(*this, nullptr, "AppendInterval");
    if (p.sequence) p.store->AddInterval(p.store->IndexOf(*this), seconds, false);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    Pair p = Find(*this, nullptr, "PrependInterval");
    if (p.sequence) p.store->AddInterval(p.store->IndexOf(*this), seconds, true);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    Pair p = Find(*this, nullptr, "AppendCallback");
    // An empty function is dropped here, because calling one would throw std::bad_function_call.
    // The others are placed at the current end, so items appended earlier come before them.
    if (p.sequence && callback)
        p.store->InsertCallback(p.store->IndexOf(*this), p.sequence->duration,
                                std::make_shared<const std::function<void()>>(std::move(callback)));
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) const {
    Pair p = Find(*this, nullptr, "InsertCallback");
    // Unlike AppendCallback, the time is the caller's and is passed on as given.
    if (p.sequence && callback)
        p.store->InsertCallback(p.store->IndexOf(*this), atSeconds,
                                std::make_shared<const std::function<void()>>(std::move(callback)));
    return *this;
}

}  // namespace engine
