// Runs the routines of one engine: starts them, resumes them at the frame points their waits name,
// and stops them with their hosts. Used by Engine and Component; game code uses Component's operations.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler;

// What a frame's walk reads and writes of a routine waiting for the next frame sits in its first cache line:
// the flags, the wait, the host's life and the leaf to resume.
class alignas(64) RoutineState {
public:
    bool done = false;
    bool stopped = false;
    bool running = false;
    WaitKind waitKind = WaitKind::None;
    int suspendFrame = 0;
    std::shared_ptr<ObjectLife> hostLife;
    std::coroutine_handle<> leaf;
    std::function<bool()> until; // the condition of a WaitKind::Until wait
    double wakeTime = 0.0;
    uint64_t id = 0;
    Component* host = nullptr;
    Routine::Handle root;
    RoutineScheduler* scheduler = nullptr;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    Coroutine Start(Component& host, Routine routine);
    // Room for this many routines running at once: starting and resuming them grows no list and makes no
    // state (a finished routine's state is kept for the next one).
    void Reserve(size_t routines);
    size_t capacity() const { return states_.capacity(); }
    void Stop(Coroutine routine);
    void StopAll(const Component& host);

    // Frame step 5: routines waiting for the next frame, for seconds or for a condition.
    void ResumeFrameWaits();
    // Frame step 7: routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    size_t RunningCount() const;
    void Clear();

private:
    friend struct WaitAwaiter;

    void Run(RoutineState& state, int frame);
    void SetWait(RoutineState& state, WaitKind kind);
    static void BeginWait(RoutineState& state, WaitRequest& request);
    void Finish(RoutineState& state);
    void Compact();
    bool Ready(RoutineState& state, int frame);
    void RunReady();

    std::vector<std::unique_ptr<RoutineState>> states_;
    std::vector<std::unique_ptr<RoutineState>> spare_; // states of finished routines, cleared, for Start
    std::vector<RoutineState*> ready_;      // kept between frames: resuming allocates nothing
    std::vector<RoutineState*> endOfFrame_; // those that waited for the end of the frame, in wait order
    size_t finished_ = 0;                   // done states that Compact has not erased yet
    size_t changingWaits_ = 0;              // states waiting for a condition or for real time
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine
