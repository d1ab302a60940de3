// The engine's main-thread queue: workers of any layer (web transfers, audio decoding, asset loads) post
// work here, and the engine runs it on the main thread at the start of the next frame (step 1).
//
//   auto queue = engine.mainThreadQueue();              // a worker keeps the shared pointer
//   queue->Post([ref = component.ref()] { if (ref) ref->OnDone(); });
//
// Work posted while the queue is being drained runs in the next frame. Once the engine has shut down the
// queue is closed and later posts are dropped, so a worker that outlives the engine does no harm.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Any thread. False (and the work dropped) once the queue is closed.
    bool Post(std::function<void()> work);
    // Main thread: runs everything posted before the call, in posting order; each call is guarded.
    void Drain();
    // Drops what is waiting and refuses later posts.
    void Close();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
    std::vector<std::function<void()>> running_; // kept between drains so steady state allocates nothing
    bool closed_ = false;
    std::atomic<bool> hasWork_{false};
};

} // namespace engine
