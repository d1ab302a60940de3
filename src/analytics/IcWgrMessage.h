// Sends the maker's endpoint its records: one JSON object per event (IcWgrStruct), its UTF-8 bytes passed
// through IcWgrTool::g_SendByteMap, POSTed as the raw body with a 30-second time-out on the engine's HTTP
// client. The answer is not read and nothing is retried: a failed POST loses its record, and the first
// failure of a run is logged as a warning so that an operator can see the endpoint is not reached.
//
// At most kMaxInFlight POSTs run at once (so a burst reuses a few connections); the others wait in order
// and start as earlier ones finish, checked each frame by OnUpdate. Past kMaxWaiting waiting records new
// ones are dropped, with one warning. Send never blocks: it builds the body and hands it over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
struct WebTransfer;
}

namespace IC::IcWgr {

class IcWgrMessage {
public:
    static constexpr size_t kMaxInFlight = 64;
    static constexpr size_t kMaxWaiting = 100000;
    static constexpr double kTimeoutSeconds = 30.0;

    // Keeps the type id and the URL, then sends the "GameLogin" record. False (and an error logged, nothing
    // sent) when the URL is not an http or https address with a host.
    bool Init(int32_t typeID, const std::string& url);
    void Send(const std::string& mainKey, const std::string& subKey,
              const std::map<std::string, std::string>& dict);
    void OnUpdate();

    int32_t typeID = 0;
    std::string url;

    // Records handed to the HTTP client or waiting for a slot, and records lost.
    size_t inFlight() const { return inFlight_.size(); }
    size_t waiting() const { return waiting_.size(); }
    size_t failures() const { return failures_; }

private:
    void StartWaiting();

    bool ready_ = false;
    std::vector<std::shared_ptr<engine::WebTransfer>> inFlight_;
    std::deque<std::string> waiting_;
    size_t failures_ = 0;
    bool dropWarned_ = false;
};

} // namespace IC::IcWgr
