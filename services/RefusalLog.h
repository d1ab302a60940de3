// The log of refused requests, kept small whatever arrives: each line shows at most the first 120 bytes of
// the request's target (control and non-ASCII bytes as \xNN), and at most `linesPerSecond` refusals are
// logged in any second; the refusals beyond that are counted and summed up in one line when the next
// second's first refusal is logged. Thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace tetherorb::services {

class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;
    using LogLine = std::function<void(const std::string& line)>;
    static constexpr size_t kTargetBytes = 120;

    // `now`: the clock (tests pass their own).
    RefusalLog(LogLine log, int linesPerSecond = 20, std::function<Clock::time_point()> now = Clock::now);

    void Refused(const std::string& line);

    // The target as it may be logged: cut, with bytes that are not printable ASCII escaped.
    static std::string Printable(std::string_view target);

private:
    LogLine log_;
    int linesPerSecond_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    Clock::time_point windowStart_{};
    bool started_ = false;
    int loggedInWindow_ = 0;
    uint64_t suppressed_ = 0;
};

} // namespace tetherorb::services
