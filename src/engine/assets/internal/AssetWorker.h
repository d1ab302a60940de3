// The background thread of one asset loader: runs posted jobs in order. Destroying it stops the thread
// after the job in progress; jobs not yet started are dropped.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::internal {

class AssetWorker {
public:
    AssetWorker();
    ~AssetWorker();
    AssetWorker(const AssetWorker&) = delete;
    AssetWorker& operator=(const AssetWorker&) = delete;

    void Post(std::function<void()> job);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine::internal
