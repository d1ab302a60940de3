/*
 * Passes refusal lines to the given log function under a rate limit kept behind one mutex. Refused
 * writes its line unchanged, so a target has to go through Printable before it becomes part of
 * one.
 */
#include "RefusalLog.h"

#include <cstdio>

namespace tetherorb::services {

RefusalLog::RefusalLog(LogLine log, int linesPerSecond, std::function<Clock::time_point()> now)
    : log_(std::move(log)), linesPerSecond_(linesPerSecond), now_(std::move(now)) {}

void RefusalLog::Refused(const std::string& line) {
    std::string summary;
    {
        std::lock_guard lock(mutex_);
        Clock::time_point now = now_();
        // A window opens at a refusal, not on a clock tick. With a limit of 20, 50 refusals in one
        // window log 20 and leave 30 for the next window's summary.
        if (!started_ || now - windowStart_ >= std::chrono::seconds(1)) {
            if (suppressed_ > 0)
                summary = std::to_string(suppressed_) + " more refused request(s) were not logged";
            started_ = true;
            windowStart_ = now;
            loggedInWindow_ = 0;
            suppressed_ = 0;
        }
        if (loggedInWindow_ >= linesPerSecond_) {
            ++suppressed_;
            return;
        }
        ++loggedInWindow_;
    }
    // Logging outside the lock keeps a slow log function from blocking other threads' counting.
    if (!summary.empty()) log_(summary);
    log_(line);
}

std::string RefusalLog::Printable(std::string_view target) {
    std::string out;
    size_t shown = std::min(target.size(), kTargetBytes);
    out.reserve(shown + 16);
    for (size_t i = 0; i < shown; ++i) {
        auto c = static_cast<unsigned char>(target[i]);
        // The backslash is escaped too, so a literal "\x0A" cannot pass for an escaped newline
        // byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (target.size() > shown) out += "... (" + std::to_string(target.size()) + " bytes)";
    return out;
}

} // namespace tetherorb::services
