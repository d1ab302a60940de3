// What the engine needs of the network: HTTP requests that run off the main thread and are polled by it.
// The libcurl backend runs transfers on a worker thread; the null backend has no network and fails every
// request at the next frame. Either way a transfer is only ever marked done in frame step 1, so game code
// sees a request finish at a defined point of the frame.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct WebRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                         // raw bytes, for POST
    double timeoutSeconds = 30.0;             // the whole transfer
    size_t maxAnswerBytes = 16 * 1024 * 1024; // a larger answer ends as an error
    int maxRedirects = 5;                     // redirects followed; 0 answers the redirect itself
};

// One request's state as the main thread sees it. Fields other than `done` are valid once `done` is true.
struct WebTransfer {
    bool done = false;
    bool aborted = false;
    long status = 0;   // the HTTP status, 0 when no answer came
    std::string error; // empty on success (any status that arrived)
    std::string body;

    // Failed: a network error, a time-out, an abort, or an HTTP error status (400 and above).
    bool failed() const { return !error.empty() || status >= 400; }
    // The text a caller reports for a failure: the network error, else "HTTP/1.1 <status>".
    std::string errorText() const {
        if (!error.empty()) return error;
        return status >= 400 ? "HTTP/1.1 " + std::to_string(status) : std::string();
    }
};

class WebBackend {
public:
    virtual ~WebBackend() = default;
    virtual std::string_view name() const = 0;
    // Starts a request; the transfer is marked done in a later frame step 1.
    virtual std::shared_ptr<WebTransfer> Start(WebRequest request) = 0;
    // Ends a transfer that is still running: it is done, aborted, with the error "aborted".
    virtual void Abort(const std::shared_ptr<WebTransfer>& transfer) = 0;
    // Frame step 1: marks finished transfers done.
    virtual void PollFinished() = 0;
    // Engine shutdown: aborts what is running and stops any worker.
    virtual void Shutdown() = 0;
};

} // namespace engine
