/*
 * Runs posted jobs on one thread: Post queues a job under the mutex and wakes Run, which takes
 * jobs from the front one at a time.
 */
#include "engine/assets/internal/AssetWorker.h"

namespace engine::internal {

AssetWorker::AssetWorker() : thread_([this] { Run(); }) {}

AssetWorker::~AssetWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AssetWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void AssetWorker::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The lock is released by now, so Post need not wait for a running job.
        job();
    }
}

}  // namespace engine::internal
