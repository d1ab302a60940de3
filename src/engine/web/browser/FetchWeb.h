// The engine's HTTP client in the browser, on Emscripten's fetch (XMLHttpRequest underneath).
//
// The browser runs every transfer itself and calls back on the main thread between frames; the callbacks
// only file results, and PollFinished (frame step 1) copies them into their WebTransfers and marks them
// done, so game code sees requests finish at the same point of the frame as on the desktop. The time-out
// and the answer cap are the request's own: an answer that grows past the cap is aborted with an error.
// The browser follows redirects itself (maxRedirects cannot be enforced there) and sends only same-origin
// requests without CORS headers from the service.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/WebBackend.h"

namespace engine {

class FetchWeb final : public WebBackend {
public:
    FetchWeb() = default;
    ~FetchWeb() override;
    FetchWeb(const FetchWeb&) = delete;
    FetchWeb& operator=(const FetchWeb&) = delete;

    std::string_view name() const override { return "fetch"; }
    std::shared_ptr<WebTransfer> Start(WebRequest request) override;
    void Abort(const std::shared_ptr<WebTransfer>& transfer) override;
    void PollFinished() override;
    void Shutdown() override;

    struct Job; // one running fetch; public for the C callbacks

private:
    std::vector<std::unique_ptr<Job>> running_;
    bool stopping_ = false;
};

} // namespace engine
