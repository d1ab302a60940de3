// The manager's record of one tween or sequence, and the value cores that read and write tweened values.
// Internal to engine/tween.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::tween_internal {

inline constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Callbacks are shared so that one may replace itself (or kill its tween) while it runs.
using Callback = std::shared_ptr<const std::function<void()>>;
using CustomEase = std::shared_ptr<const EaseFunction>;

// Reads the start value and writes eased values for one tweener (value type, getter and setter).
class ValueCore {
public:
    virtual ~ValueCore() = default;
    // Reads the start value; relative: the end counts from it.
    virtual void Startup(bool relative) = 0;
    // Swaps start and end around the current value (From) and writes the new start value.
    virtual void SetupFrom(bool relative) = 0;
    // Writes start + change x (increments + progress).
    virtual void Apply(float progress, int increments) = 0;
};

enum class RecordKind : uint8_t { Tweener, Sequence };

// An entry of a sequence: a nested tween, or a callback at a point in time.
struct SequenceItem {
    float start = 0.0f;    // seconds from the sequence's start
    float length = 0.0f;   // the nested tween's full duration (0 for callbacks)
    uint32_t tween = kNone;
    uint32_t generation = 0;  // of the nested tween when it was added
    Callback callback;
    bool fired = false;    // the callback has run in the current pass
};

struct TweenRecord {
    uint32_t generation = 1;
    bool inUse = false;
    bool killed = false;  // waiting to be freed at the end of the advance
    RecordKind kind = RecordKind::Tweener;

    // Settings.
    float duration = 0.0f;  // one loop, seconds
    float delay = 0.0f;
    int loops = 1;          // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    EaseParams easeParams;
    CustomEase customEase;
    bool autoKill = true;
    bool unscaled = false;
    bool relative = false;
    bool isFrom = false;
    const void* target = nullptr;
    std::shared_ptr<ObjectLife> life;

    // State.
    bool playing = true;
    bool started = false;    // start value read, OnStart fired
    bool delayDone = false;
    bool complete = false;
    float delayElapsed = 0.0f;
    float elapsed = 0.0f;    // seconds into all loops (endless loops: since loopOffset loops)
    int loopOffset = 0;      // endless loops: whole loops taken out of elapsed to keep its precision
    uint32_t parent = kNone; // the sequence that holds it

    std::unique_ptr<ValueCore> core;  // tweeners
    std::vector<SequenceItem> items;  // sequences, in insertion order
    float lastInsert = 0.0f;          // where Join places its tween
    float playhead = 0.0f;            // sequences: position within the current loop

    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    bool Endless() const { return loops < 0; }
    float FullDuration() const {
        return Endless() ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(loops);
    }
    bool TargetDestroyed() const { return life && !life->alive; }
};

}  // namespace engine::tween_internal
