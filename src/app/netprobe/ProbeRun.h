// One run of tetherorb-netprobe: builds the session the options ask for, drives it (and the main-thread
// hand-off) in its own loop on the real clock, sends the game messages, counts the answers and reports
// once a second and at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

#include "netprobe/ProbeOptions.h"

namespace NXBasic::Net {
class NetMgr;
class Session;
}  // namespace NXBasic::Net

namespace netprobe {

class ProbeRun {
public:
    explicit ProbeRun(ProbeOptions options);
    ~ProbeRun();

    // Runs for the duration; answers the exit status (0 when the session did not end in an error).
    int Run(std::ostream& out);

private:
    using Clock = std::chrono::steady_clock;

    void Build();
    void SendNext();
    void OnAnswer(std::span<const uint8_t> body);
    void Report(std::ostream& out, double elapsed) const;
    bool EverConnected() const;
    bool Connected() const;

    ProbeOptions options;
    std::unique_ptr<NXBasic::Net::NetMgr> net;
    NXBasic::Net::Session* session = nullptr;
    std::vector<Clock::time_point> sentAt;  // by sequence number - 1
    std::vector<bool> seen;
    uint32_t highest = 0;
    int64_t sent = 0;
    int64_t received = 0;
    int64_t duplicated = 0;
    int64_t outOfOrder = 0;
    double roundTripSum = 0;
    std::vector<int32_t> errors;
    bool everConnected = false;
};

}  // namespace netprobe
