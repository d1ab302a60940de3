#include "FetchWeb.h"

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
    bool finished = false;
    long status = 0;
    std::string error;
    std::string body;
};

namespace {

FetchWeb::Job& JobOf(emscripten_fetch_t* fetch) { return *static_cast<FetchWeb::Job*>(fetch->userData); }

void Finish(emscripten_fetch_t* fetch, std::string error) {
    FetchWeb::Job& job = JobOf(fetch);
    if (job.finished) return;
    job.finished = true;
    job.status = fetch->status;
    job.error = std::move(error);
    if (job.error.empty() && fetch->data) job.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    job.fetch = nullptr;
    emscripten_fetch_close(fetch);
}

void OnSuccess(emscripten_fetch_t* fetch) {
    FetchWeb::Job& job = JobOf(fetch);
    if (fetch->numBytes > job.request.maxAnswerBytes)
        Finish(fetch, "answer larger than " + std::to_string(job.request.maxAnswerBytes) + " bytes");
    else
        Finish(fetch, {});
}

void OnError(emscripten_fetch_t* fetch) {
    // An HTTP error status is an answer; status 0 is a network failure or the time-out.
    if (fetch->status >= 400) {
        Finish(fetch, {});
        return;
    }
    const char* text = fetch->statusText[0] ? fetch->statusText : "the request failed";
    Finish(fetch, fetch->status == 0 ? std::string("could not connect or timed out (") + text + ")" : text);
}

void OnProgress(emscripten_fetch_t* fetch) {
    FetchWeb::Job& job = JobOf(fetch);
    const uint64_t seen = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > job.request.maxAnswerBytes)
        Finish(fetch, "answer larger than " + std::to_string(job.request.maxAnswerBytes) + " bytes");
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
    for (auto& job : running_) {
        if (job->transfer.lock() != transfer || job->finished) continue;
        job->finished = true;
        if (job->fetch) emscripten_fetch_close(job->fetch);
        job->fetch = nullptr;
    }
}

void FetchWeb::PollFinished() {
    // Callbacks never run during this walk (the browser calls back between frames), so the list is stable.
    for (auto& job : running_) {
        if (!job->finished) {
            if (job->transfer.expired() && job->fetch) { // let go of: cancel it
                emscripten_fetch_close(job->fetch);
                job->fetch = nullptr;
                job->finished = true;
            }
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
        if (job->fetch) emscripten_fetch_close(job->fetch);
        job->fetch = nullptr;
    }
    running_.clear();
}

std::unique_ptr<WebBackend> CreatePlatformWeb() { return std::make_unique<FetchWeb>(); }

} // namespace engine
