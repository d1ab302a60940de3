// Runs the routines of one engine: starts them, resumes them at the frame points their waits name,
// and stops them with their hosts. Used by Engine and Component; game code uses Component's operations.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineState {
public:
    uint64_t id = 0;
    Component* host = nullptr;
    std::shared_ptr<ObjectLife> hostLife;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WaitRequest wait;
    double wakeTime = 0.0;
    int suspendFrame = 0;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    Coroutine Start(Component& host, Routine routine);
    void Stop(Coroutine routine);
    void StopAll(const Component& host);

    // Frame step 5: routines waiting for the next frame, for seconds or for a condition.
    void ResumeFrameWaits();
    // Frame step 7: routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    size_t RunningCount() const;
    void Clear();

private:
    void Run(RoutineState& state);
    void Finish(RoutineState& state);
    void Compact();
    bool Ready(RoutineState& state);
    void RunReady();

    std::vector<std::unique_ptr<RoutineState>> states_;
    std::vector<RoutineState*> ready_; // kept between frames: resuming allocates nothing
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine
