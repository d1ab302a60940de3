// The main-thread hand-off: socket completions arrive on worker threads and are posted here; the main
// thread runs them when it drains the queue with Update() once per frame (the application root does; tests
// and tools drain it in their own loops).
//
// A post made on the main thread runs at once, before Post returns. The queue is a lock-free FIFO: posts
// from one thread run in the order they were made.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace NXBasic::Net {

class OneThreadSynchronizationContext {
public:
    using Action = std::function<void()>;

    // Created on first use; the thread of that first use becomes the main thread.
    static OneThreadSynchronizationContext& Instance();
    // Drops the instance and whatever is still queued, so that the next Instance() starts fresh on the
    // calling thread. For tests, with no worker thread still posting.
    static void ResetInstance();

    ~OneThreadSynchronizationContext();

    void Post(Action action);
    // Runs queued actions until the queue is empty. An exception from an action propagates to the caller;
    // the actions after it stay queued for the next call.
    void Update();

    bool IsMainThread() const { return std::this_thread::get_id() == mainThreadId; }
    std::thread::id MainThreadId() const { return mainThreadId; }

private:
    OneThreadSynchronizationContext();
    struct Queue;

    std::thread::id mainThreadId;
    std::unique_ptr<Queue> queue;
};

}  // namespace NXBasic::Net
