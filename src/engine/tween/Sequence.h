// A timeline of tweens, intervals and callbacks that plays as one tween: it has its own delay, loops
// (Restart and Yoyo; Incremental counts as Restart), callbacks, pause, kill and complete.
//
// Build it before its first frame: Append puts a tween at the current end, Join at the start of the item
// added last, Insert at a time; a nested tween's delay moves its start. Nested tweens read their start
// values when the sequence reaches them, are played only by the sequence, and cannot loop forever.
// Sequences ignore their own ease (their time runs linearly).
#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;  // inert
    // A new, empty sequence of the running engine.
    static Sequence Create();

    Sequence Append(const Tween& tween) const;
    Sequence Join(const Tween& tween) const;
    Sequence Insert(float atSeconds, const Tween& tween) const;
    Sequence Prepend(const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> callback) const;

private:
    explicit Sequence(const Tween& t) : Tween(t) {}
};

}  // namespace engine
