// The HTTP channel under the message transport: POSTs raw bytes with the engine's HTTP client and polls the
// requests to completion once per frame, on the main thread.
//
// A request with a callback waits 15 s at most and is answered from OnUpdate; a one-way request (no
// callback) waits 30 s at most, and its outcome is not looked at, but it is kept until it is done so that
// it runs to its end. Callbacks may send again or Clear the channel: OnUpdate takes the finished requests out
// of the list first and then calls back, in sending order, each call guarded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct WebTransfer;
}

namespace NXBasic::Common {

class WebChannel {
public:
    static constexpr double kAnswerTimeoutSeconds = 15.0;
    static constexpr double kOneWayTimeoutSeconds = 30.0;
    // error is empty on success; data is the whole answer body then, and none on failure.
    using Callback = std::function<void(const std::string& error, std::optional<std::vector<uint8_t>> data)>;

    struct SendStruct {
        std::shared_ptr<engine::WebTransfer> request;
        Callback callback;
    };

    WebChannel() = default;
    ~WebChannel();
    WebChannel(const WebChannel&) = delete;
    WebChannel& operator=(const WebChannel&) = delete;

    void Send(const std::string& url, std::vector<uint8_t> data, Callback callback = nullptr);
    void OnUpdate();
    // Aborts every request still running; no callback is called.
    void Clear();

    // Requests that expect an answer, in the order sent.
    const std::vector<SendStruct>& ssPool() const { return ssPool_; }
    size_t oneWayInFlight() const { return oneWay_.size(); }

private:
    std::vector<SendStruct> ssPool_;
    std::vector<std::shared_ptr<engine::WebTransfer>> oneWay_;
    std::vector<SendStruct> finished_; // reused by OnUpdate
};

} // namespace NXBasic::Common
