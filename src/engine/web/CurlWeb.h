// The engine's HTTP client on the libcurl multi interface.
//
// One worker thread owns the multi handle and every easy handle: it runs the transfers (curl_multi_poll and
// curl_multi_perform never run on the main thread) and keeps the connection cache, so requests to the same
// host reuse their connections. The main thread only hands requests over and collects results:
//
//   Start()         main thread: queues the request and wakes the worker (one lock, no network work)
//   worker          runs the transfer; when it ends, files the result in the finished list
//   PollFinished()  main thread, frame step 1: copies each filed result into its WebTransfer, marks it done
//
// A WebTransfer is only ever written on the main thread. The worker keeps a weak reference to it: a transfer
// that its owner has let go is cancelled at the worker's next pass. https verifies the peer's certificate
// and host name. An answer larger than the request's cap ends the transfer with an error, so a runaway
// answer never grows memory past the cap.
#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/WebBackend.h"

namespace engine {

class CurlWeb final : public WebBackend {
public:
    CurlWeb();
    ~CurlWeb() override;
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    std::string_view name() const override { return "curl"; }
    std::shared_ptr<WebTransfer> Start(WebRequest request) override;
    void Abort(const std::shared_ptr<WebTransfer>& transfer) override;
    void PollFinished() override;
    void Shutdown() override;

    // Transfers handed to the worker and not yet collected by PollFinished (for tests and benchmarks).
    size_t inFlight() const;

private:
    struct Job;
    struct Result {
        std::weak_ptr<WebTransfer> transfer;
        long status = 0;
        std::string error;
        std::string body;
        bool aborted = false;
    };

    void WorkerLoop();
    void FinishJob(Job& job, int curlCode);
    void Wake();

    mutable std::mutex mutex_; // guards everything below up to the worker
    std::vector<std::unique_ptr<Job>> incoming_;
    std::vector<std::weak_ptr<WebTransfer>> aborts_;
    std::vector<Result> finished_;
    size_t inFlight_ = 0;
    bool stopping_ = false;

    void* multi_ = nullptr; // CURLM*, used by the worker only (and curl_multi_wakeup from any thread)
    std::vector<Result> collecting_; // main thread: kept between frames so a quiet frame allocates nothing
    std::thread worker_;
};

} // namespace engine
