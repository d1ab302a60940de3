#include "FetchWeb.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/web/WebBackends.h"

namespace engine {

struct FetchWeb::Job {
    WebRequest request;
    std::weak_ptr<WebTransfer> transfer;
    std::vector<const char*> headers; // name, value, ..., nullptr: points into request.headers
    emscripten_fetch_t* fetch = nullptr;
    double startedMs = 0.0;
    bool finished = false;
    long status = 0;
    std::string error;
    std::string body;
};

namespace {

FetchWeb::Job& JobOf(emscripten_fetch_t* fetch) { return *static_cast<FetchWeb::Job*>(fetch->userData); }

// Ends a fetch that may still be running and frees it. Emscripten's close only forgets the request: the
// browser would go on with it (an endless answer read for ever) and its late events would write into the
// freed fetch. So the XMLHttpRequest is aborted first; its abort marks the fetch done, and the close then
// calls no handler back. The job is finished before, so that a handler called back meanwhile does nothing.
void Cancel(FetchWeb::Job& job) {
    job.finished = true;
    emscripten_fetch_t* fetch = job.fetch;
    if (!fetch) return;
    job.fetch = nullptr;
    EM_ASM({
        var request = Fetch.xhrs[$0 - 1];
        if (request) request.abort();
    }, fetch->id);
    emscripten_fetch_close(fetch);
}

// What the desktop backend reports: on an error no status and no body, whatever had arrived.
void Finish(emscripten_fetch_t* fetch, std::string error) {
    FetchWeb::Job& job = JobOf(fetch);
    if (job.finished) return;
    job.error = std::move(error);
    job.status = job.error.empty() ? fetch->status : 0;
    if (job.error.empty() && fetch->data) job.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    Cancel(job);
}

std::string TooLarge(const FetchWeb::Job& job) {
    return "answer larger than " + std::to_string(job.request.maxAnswerBytes) + " bytes";
}

void OnSuccess(emscripten_fetch_t* fetch) {
    FetchWeb::Job& job = JobOf(fetch);
    Finish(fetch, fetch->numBytes > job.request.maxAnswerBytes ? TooLarge(job) : std::string());
}

void OnError(emscripten_fetch_t* fetch) {
    // An HTTP error status is an answer; status 0 is a network failure or the time-out (the browser tells
    // them apart by neither status nor text: a failure at the time-out or later is the time-out).
    if (fetch->status >= 400) {
        Finish(fetch, {});
        return;
    }
    FetchWeb::Job& job = JobOf(fetch);
    const double timeoutMs = std::max(0.0, job.request.timeoutSeconds) * 1000.0;
    const double elapsedMs = emscripten_get_now() - job.startedMs;
    if (fetch->status == 0 && timeoutMs > 0.0 && elapsedMs + 1.0 >= timeoutMs) {
        Finish(fetch, "timed out after " + std::to_string(static_cast<long>(elapsedMs)) + " ms");
        return;
    }
    Finish(fetch, fetch->status == 0 ? std::string("could not connect") : "the request failed");
}

void OnProgress(emscripten_fetch_t* fetch) {
    FetchWeb::Job& job = JobOf(fetch);
    const uint64_t seen = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > job.request.maxAnswerBytes) Finish(fetch, TooLarge(job));
}

std::shared_ptr<WebTransfer> Aborted() {
    auto transfer = std::make_shared<WebTransfer>();
    transfer->done = true;
    transfer->aborted = true;
    transfer->error = "aborted";
    return transfer;
}

} // namespace

FetchWeb::~FetchWeb() { Shutdown(); }

std::shared_ptr<WebTransfer> FetchWeb::Start(WebRequest request) {
    if (stopping_) return Aborted();
    auto transfer = std::make_shared<WebTransfer>();
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->transfer = transfer;
    for (const auto& [name, value] : job->request.headers) {
        job->headers.push_back(name.c_str());
        job->headers.push_back(value.c_str());
    }
    job->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, job->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.0, job->request.timeoutSeconds) * 1000.0);
    attr.requestHeaders = job->headers.data();
    if (job->request.method == "POST") {
        attr.requestData = job->request.body.data();
        attr.requestDataSize = job->request.body.size();
    }
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    attr.userData = job.get();
    job->startedMs = emscripten_get_now();
    job->fetch = emscripten_fetch(&attr, job->request.url.c_str());
    if (!job->fetch) {
        job->finished = true;
        job->error = "could not start the request";
    }
    running_.push_back(std::move(job));
    return transfer;
}

void FetchWeb::Abort(const std::shared_ptr<WebTransfer>& transfer) {
    if (!transfer || transfer->done) return;
    transfer->done = true;
    transfer->aborted = true;
    transfer->error = "aborted";
    for (auto& job : running_)
        if (job->transfer.lock() == transfer && !job->finished) Cancel(*job);
}

void FetchWeb::PollFinished() {
    // Callbacks never run during this walk (the browser calls back between frames), so the list is stable.
    for (auto& job : running_) {
        if (!job->finished) {
            if (job->transfer.expired()) Cancel(*job); // let go of
            continue;
        }
        auto transfer = job->transfer.lock();
        if (!transfer || transfer->done) continue;
        transfer->status = job->status;
        transfer->error = std::move(job->error);
        transfer->body = std::move(job->body);
        transfer->done = true;
    }
    std::erase_if(running_, [](const std::unique_ptr<Job>& job) { return job->finished; });
}

void FetchWeb::Shutdown() {
    stopping_ = true;
    for (auto& job : running_) {
        if (auto transfer = job->transfer.lock(); transfer && !transfer->done) {
            transfer->done = true;
            transfer->aborted = true;
            transfer->error = "aborted";
        }
        Cancel(*job);
    }
    running_.clear();
}

std::unique_ptr<WebBackend> CreatePlatformWeb() { return std::make_unique<FetchWeb>(); }

} // namespace engine
