/*
 * Carries out HTTP requests on a worker thread that multiplexes them over one libcurl multi
 * handle. Start and Abort leave work in lists under the mutex and wake the worker. Each pass of
 * WorkerLoop takes those lists, sets up new jobs, drops cancelled ones, drives the transfers and
 * files outcomes through FinishJob. PollFinished then moves the outcomes into the callers'
 * transfers. The in-flight count rises in Start and falls once per job, either on collection or
 * when the worker drops the job. The worker must be joined before the multi handle is freed.
 */
#include "engine/web/CurlWeb.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/web/WebBackends.h"

namespace engine {

namespace {

std::once_flag g_curlInit;

// Compares which control block the two references share, so it works without locking either one
// and still matches after the transfer itself has been destroyed.
bool SameTransfer(const std::weak_ptr<WebTransfer>& a, const std::weak_ptr<WebTransfer>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

// A transfer as the worker sees it. Everything here belongs to the worker thread once handed over.
struct CurlWeb::Job {
    WebRequest request;
    std::weak_ptr<WebTransfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    // Set by Write so that FinishJob can tell an answer over the cap from other write errors.
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still points at the header list, which libcurl does
    // not copy. A handle that was added to the multi handle must have been removed from it before
    // this runs.
    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    // Counts bytes as libcurl delivers them, after any content decoding. With a cap of 1000 and
    // 900 bytes held, a chunk of 200 makes 1100, so none of it is appended and the transfer ends.
    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto& job = *static_cast<Job*>(self);
        size_t bytes = size * count;
        if (job.body.size() + bytes > job.request.maxAnswerBytes) {
            job.tooLarge = true;
            return 0; // ends the transfer with CURLE_WRITE_ERROR
        }
        job.body.append(data, bytes);
        return bytes;
    }

    // Runs on the worker. The handle keeps raw pointers to this Job and its error buffer, so the
    // Job must stay at one address; the lists move only the unique_ptr.
    bool Prepare() {
        easy = curl_easy_init();
        if (!easy) return false;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        // Keeps libcurl from using signals for time-outs, which would be unsuitable off the main
        // thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::Write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // libcurl reads 0 as no time limit, so the value is held to at least 1 ms: 2.5 seconds
        // gives 2500, and 0 or a negative value gives 1.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max(request.timeoutSeconds, 0.001) * 1000));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // Without this option libcurl does not follow redirects, so at zero the 3xx answer itself
        // is the result.
        if (request.maxRedirects > 0) {
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
        }
        // A declared length over the cap is refused before any byte of the body arrives.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
        if (request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying, so request.body must stay unchanged
            // until the transfer ends. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        } else if (request.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        // No "Expect: 100-continue" round trip before a body.
        headers = curl_slist_append(headers, "Expect:");
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        return true;
    }
};

CurlWeb::CurlWeb() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // Limits the connections kept open for reuse, not the number of transfers running at once.
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAXCONNECTS, 32L);
    // Started last, since the loop reads multi_ straight away.
    worker_ = std::thread([this] { WorkerLoop(); });
}

CurlWeb::~CurlWeb() {
    Shutdown();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<WebTransfer> CurlWeb::Start(WebRequest request) {
    auto transfer = std::make_shared<WebTransfer>();
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->transfer = transfer;
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock that Shutdown sets it under, so no job can be queued after
        // the worker's last look at the list.
        if (stopping_) {
            transfer->done = true;
            transfer->aborted = true;
            transfer->error = "aborted";
            return transfer;
        }
        incoming_.push_back(std::move(job));
        ++inFlight_;
    }
    Wake();
    return transfer;
}

void CurlWeb::Abort(const std::shared_ptr<WebTransfer>& transfer) {
    if (!transfer || transfer->done) return;
    // Marked done at once, so the caller sees the abort without waiting for the worker, and
    // PollFinished skips a result that was already filed.
    transfer->done = true;
    transfer->aborted = true;
    transfer->error = "aborted";
    {
        std::lock_guard lock(mutex_);
        aborts_.push_back(transfer);
    }
    Wake();
}

void CurlWeb::PollFinished() {
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        // Only the swap needs the lock; the strings are moved into the transfers after it is
        // released. collecting_ is empty here because each call clears it at the end.
        collecting_.swap(finished_);
        inFlight_ -= collecting_.size();
    }
    for (Result& r : collecting_) {
        auto transfer = r.transfer.lock();
        if (!transfer || transfer->done) continue; // let go of, or aborted meanwhile
        transfer->status = r.status;
        transfer->error = std::move(r.error);
        transfer->body = std::move(r.body);
        transfer->aborted = r.aborted;
        transfer->done = true;
    }
    collecting_.clear();
}

void CurlWeb::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        // Makes a repeated call harmless, such as the destructor's after an explicit Shutdown.
        if (stopping_ && !worker_.joinable()) return;
        stopping_ = true;
    }
    Wake();
    // Joined without holding the mutex, which the worker needs to see stopping_ and to file its
    // last results.
    if (worker_.joinable()) worker_.join();
    // The worker filed every unfinished transfer as aborted; hand those out too.
    PollFinished();
}

size_t CurlWeb::inFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void CurlWeb::Wake() {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlWeb::FinishJob(Job& job, int curlCode) {
    Result r;
    r.transfer = job.transfer;
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    auto code = static_cast<CURLcode>(curlCode);
    // Tested before the general error case, because the cap hit in Write would otherwise be
    // reported as a plain write error.
    if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "answer larger than " + std::to_string(job.request.maxAnswerBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
    } else {
        r.body = std::move(job.body);
    }
    // A failed transfer reports status 0 even if headers had arrived: a 200 whose body passes the
    // cap gives 0. A 404 is CURLE_OK to libcurl, so it keeps its status and body.
    if (!r.error.empty()) r.status = code == CURLE_OK ? status : 0;
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(r));
}

void CurlWeb::WorkerLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Job>> running;
    std::vector<std::unique_ptr<Job>> taken;
    std::vector<std::weak_ptr<WebTransfer>> aborts;
    // Detaches the handle before the Job's destructor frees it, then fills the gap with the last
    // job, so the order of running is not kept.
    auto remove = [&](size_t i) {
        curl_multi_remove_handle(multi, running[i]->easy);
        if (i + 1 != running.size()) running[i] = std::move(running.back());
        running.pop_back();
    };
    for (;;) {
        bool stop = false;
        {
            std::lock_guard lock(mutex_);
            // Requests and aborts are taken under one lock, so a request started and aborted
            // between two passes is in running by the time its abort is matched.
            taken.swap(incoming_);
            aborts.swap(aborts_);
            stop = stopping_;
        }
        for (auto& job : taken) {
            if (!job->Prepare() || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                Result r;
                r.transfer = job->transfer;
                r.error = "could not start the request";
                std::lock_guard lock(mutex_);
                finished_.push_back(std::move(r));
                continue;
            }
            running.push_back(std::move(job));
        }
        taken.clear();
        // Aborted transfers, and those whose owner has let go, end without a result.
        for (size_t i = running.size(); i-- > 0;) {
            bool gone = running[i]->transfer.expired();
            for (const auto& a : aborts)
                gone = gone || SameTransfer(a, running[i]->transfer);
            if (gone) {
                remove(i);
                std::lock_guard lock(mutex_);
                --inFlight_;
            }
        }
        aborts.clear();
        // Left only after the taken jobs have joined running, so the code after the loop files
        // them as aborted too.
        if (stop) break;

        int active = 0;
        curl_multi_perform(multi, &active);
        while (CURLMsg* msg = [&] {
            int left = 0;
            return curl_multi_info_read(multi, &left);
        }()) {
            if (msg->msg != CURLMSG_DONE) continue;
            Job* done = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &done);
            // Copied out now, because removing the handle below invalidates msg.
            int code = msg->data.result;
            FinishJob(*done, code);
            auto it = std::find_if(running.begin(), running.end(), [&](auto& j) { return j.get() == done; });
            if (it != running.end()) remove(static_cast<size_t>(it - running.begin()));
        }
        // Wakes for new requests and aborts (curl_multi_wakeup), socket activity and curl's own timers; the
        // cap lets the worker notice transfers whose owner has let go.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Shutdown: every transfer still running ends as aborted.
    std::lock_guard lock(mutex_);
    for (auto& job : running) {
        curl_multi_remove_handle(multi, job->easy);
        Result r;
        r.transfer = job->transfer;
        r.error = "aborted";
        r.aborted = true;
        finished_.push_back(std::move(r));
    }
    for (auto& job : incoming_) {
        Result r;
        r.transfer = job->transfer;
        r.error = "aborted";
        r.aborted = true;
        finished_.push_back(std::move(r));
    }
    incoming_.clear();
}

std::unique_ptr<WebBackend> CreatePlatformWeb() { return std::make_unique<CurlWeb>(); }

} // namespace engine
