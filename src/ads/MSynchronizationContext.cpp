/*
 * Hands callbacks to the thread that first asked for the context. Post runs a callback directly on
 * that thread and queues it on others. Update empties the queue in posting order and has to be
 * called on that same thread.
 */
#include "ads/MSynchronizationContext.h"

#include <memory>

#include "engine/core/Engine.h"

namespace NXBasic::AD {

namespace {
std::unique_ptr<MSynchronizationContext>& Slot() {
    static std::unique_ptr<MSynchronizationContext> instance;
    return instance;
}
} // namespace

MSynchronizationContext& MSynchronizationContext::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot.reset(new MSynchronizationContext());
        // Dropping the context lets the next engine bind a new one to its own thread.
        if (auto* e = engine::Engine::Current()) e->AddShutdownHook([] { Slot().reset(); });
    }
    return *slot;
}

void MSynchronizationContext::Post(std::function<void()> callback) {
    if (std::this_thread::get_id() == mainThreadId_) {
        callback();
        return;
    }
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(callback));
}

void MSynchronizationContext::Update() {
    for (;;) {
        std::function<void()> next;
        {
            // The lock covers only the removal, so a long callback does not hold up posts from
            // other threads.
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        next();
    }
}

size_t MSynchronizationContext::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace NXBasic::AD
