// Collects the engine's log lines (from any thread) while it lives.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace test_support {

// The subscription holds a pointer to this object, so it can be neither copied nor moved. The
// readers work on a snapshot taken by Lines.
class LogCapture {
public:
    struct Line {
        std::string text;
        engine::LogType type;
    };

    LogCapture() {
        token_ = engine::Debug::logMessageReceivedThreaded().Add(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                // The handler runs on whichever thread logs, so the list is locked against readers
                // and other loggers.
                std::lock_guard lock(mutex_);
                lines_.push_back({text, type});
            });
    }
    // Runs before the members are destroyed, so later log lines no longer reach the list.
    ~LogCapture() { engine::Debug::logMessageReceivedThreaded().Remove(token_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy, so callers can loop over it without the lock while logging goes on.
    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Line& l : Lines()) out.push_back(l.text);
        return out;
    }
    // Lines logged as errors (errors, asserts and exceptions).
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const Line& l : Lines())
            if (l.type == engine::LogType::Error || l.type == engine::LogType::Assert ||
                l.type == engine::LogType::Exception)
                out.push_back(l.text);
        return out;
    }
    // Matches a whole line exactly; HasPart accepts a substring.
    bool Has(const std::string& text) const {
        auto texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    bool HasPart(const std::string& part) const {
        for (const std::string& t : Texts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    engine::EventToken token_;
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace test_support
