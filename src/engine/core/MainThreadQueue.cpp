/*
 * Hands closures from worker threads to the draining thread through two vectors. Posts append to
 * waiting_ under the mutex, and a drain swaps that list with running_ and runs it with the lock
 * released, so work may itself post without deadlocking.
 */
#include "engine/core/MainThreadQueue.h"

#include "engine/core/Debug.h"

namespace engine {

bool MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (closed_ || !work) return false;
    waiting_.push_back(std::move(work));
    hasWork_.store(true, std::memory_order_release);
    return true;
}

void MainThreadQueue::Drain() {
    if (!hasWork_.load(std::memory_order_acquire)) return;  // the usual frame takes no lock
    {
        std::lock_guard lock(mutex_);
        // Cleared under the same lock as the swap, so a post can't slip in between and leave its
        // work waiting with the flag down.
        hasWork_.store(false, std::memory_order_relaxed);
        running_.swap(waiting_);
    }
    for (auto& work : running_) {
        try {
            work();
        } catch (const std::exception& e) {
            Debug::LogException("main-thread work", e);
        } catch (...) {
            Debug::LogError("Exception in main-thread work: unknown exception");
        }
    }
    running_.clear();
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        hasWork_.store(false, std::memory_order_relaxed);
        dropped.swap(waiting_);
    }
    // Destroyed outside the lock: a captured object's destructor may post.
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

} // namespace engine
