/*
 * Runs actions on one thread: Post executes them directly when called there and otherwise queues
 * them for Update. The instance is made under a mutex on first use and read without it afterwards.
 */
#include "net/OneThreadSynchronizationContext.h"

#include <concurrentqueue.h>

#include <atomic>
#include <mutex>

namespace NXBasic::Net {

struct OneThreadSynchronizationContext::Queue {
    moodycamel::ConcurrentQueue<Action> actions;
};

namespace {

std::atomic<OneThreadSynchronizationContext*> g_instance{nullptr};
std::mutex g_instanceMutex;

}  // namespace

OneThreadSynchronizationContext::OneThreadSynchronizationContext()
    : mainThreadId(std::this_thread::get_id()), queue(std::make_unique<Queue>()) {}

OneThreadSynchronizationContext::~OneThreadSynchronizationContext() = default;

OneThreadSynchronizationContext& OneThreadSynchronizationContext::Instance() {
    OneThreadSynchronizationContext* current = g_instance.load(std::memory_order_acquire);
    if (current != nullptr) return *current;
    std::lock_guard lock(g_instanceMutex);
    // Checked again under the lock, since another thread may have created the instance after the
    // first load.
    current = g_instance.load(std::memory_order_relaxed);
    if (current == nullptr) {
        current = new OneThreadSynchronizationContext();
        g_instance.store(current, std::memory_order_release);
    }
    return *current;
}

void OneThreadSynchronizationContext::ResetInstance() {
    std::lock_guard lock(g_instanceMutex);
    delete g_instance.exchange(nullptr, std::memory_order_acq_rel);
}

void OneThreadSynchronizationContext::Post(Action action) {
    // An action posted on the main thread runs ahead of those still queued.
    if (IsMainThread()) {
        action();
        return;
    }
    queue->actions.enqueue(std::move(action));
}

void OneThreadSynchronizationContext::Update() {
    Action action;
    while (queue->actions.try_dequeue(action)) {
        // The action leaves the queue before it runs, so one that throws is not run again.
        Action run = std::move(action);
        action = nullptr;
        run();
    }
}

}  // namespace NXBasic::Net
