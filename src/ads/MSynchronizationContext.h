// Brings ad results onto the main thread: a post made on the thread that made the context runs at once;
// a post from any other thread waits in a queue that Update() drains (once per manager update).
// One per engine: made on first use, gone when the engine shuts down.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace NXBasic::AD {

class MSynchronizationContext {
public:
    static MSynchronizationContext& Instance();

    void Post(std::function<void()> callback);
    // Runs queued posts until the queue is empty (posts made meanwhile from other threads included).
    void Update();
    std::thread::id mainThreadId() const { return mainThreadId_; }
    size_t pending() const;

private:
    MSynchronizationContext() : mainThreadId_(std::this_thread::get_id()) {}

    std::thread::id mainThreadId_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

} // namespace NXBasic::AD
