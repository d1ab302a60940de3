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

// Callbacks live on the heap so that one may replace itself while it runs: the store keeps the replaced
// function alive until the outermost callback returns (TweenStore::Replace).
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
    // Drops what the getter and setter hold, so that a core kept for reuse keeps nothing alive.
    virtual void Release() {}

    // The kind of core a freed one may be reused for (TweenStore::TakeSpare), or -1 when it is not kept.
    int spareKind = -1;
};

template <typename T> class LerpCore;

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
    // What every advance reads comes first, so that a playing tween touches few cache lines.
    uint32_t generation = 1;
    bool inUse = false;
    bool killed = false;  // waiting to be freed at the end of the advance
    RecordKind kind = RecordKind::Tweener;
    bool playing = true;
    bool started = false; // start value read, OnStart fired
    bool delayDone = false;
    bool complete = false;
    bool unscaled = false;
    float duration = 0.0f;    // one loop, seconds; set through SetDuration
    float invDuration = 0.0f; // 1 / duration (0 when the duration is 0)
    float elapsed = 0.0f;     // seconds into all loops (endless loops: since loopOffset loops)
    float delay = 0.0f;
    float delayElapsed = 0.0f;
    int loop = 0;            // the loop that elapsed is in (as Locate finds it)
    int loops = 1;           // -1: endless
    int loopOffset = 0;      // endless loops: whole loops taken out of elapsed to keep its precision
    uint32_t parent = kNone; // the sequence that holds it
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    std::unique_ptr<ValueCore> core;      // tweeners
    LerpCore<float>* floatCore = nullptr; // core, when it is a float lerp: called without the virtual hop
    std::shared_ptr<ObjectLife> life;
    Callback onUpdate;
    CustomEase customEase;
    EaseParams easeParams;

    // Settings and state that only starts, ends and control read.
    bool autoKill = true;
    bool relative = false;
    bool isFrom = false;
    const void* target = nullptr;
    std::vector<SequenceItem> items;  // sequences, in insertion order
    float lastInsert = 0.0f;          // where Join places its tween
    float playhead = 0.0f;            // sequences: position within the current loop
    Callback onStart, onStepComplete, onComplete, onKill;

    void SetDuration(float seconds) {
        duration = seconds;
        invDuration = seconds > 0.0f ? 1.0f / seconds : 0.0f;
    }
    bool Endless() const { return loops < 0; }
    float FullDuration() const {
        return Endless() ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(loops);
    }
    bool TargetDestroyed() const { return life && !life->alive; }
};

}  // namespace engine::tween_internal
