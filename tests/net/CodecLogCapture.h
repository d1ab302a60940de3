// Collects the engine's log lines during a test (with the logging channels switched on) and forgets them,
// and the channel state, at the end.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace codectest {

struct LogLine {
    std::string text;
    engine::LogType type;
};

class CodecLogCapture {
public:
    CodecLogCapture() {
        NXBasic::Common::LogHelper::Init();
        token_ = engine::Debug::logMessageReceivedThreaded().Add(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                std::lock_guard lock(mutex_);
                lines_.push_back({text, type});
            });
    }
    ~CodecLogCapture() {
        engine::Debug::logMessageReceivedThreaded().Remove(token_);
        NXBasic::Common::XDebug::Reset();
    }
    CodecLogCapture(const CodecLogCapture&) = delete;
    CodecLogCapture& operator=(const CodecLogCapture&) = delete;

    std::vector<LogLine> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const LogLine& l : Lines())
            if (l.type == engine::LogType::Error) out.push_back(l.text);
        return out;
    }
    bool Has(const std::string& text, engine::LogType type) const {
        for (const LogLine& l : Lines())
            if (l.text == text && l.type == type) return true;
        return false;
    }
    bool HasError(const std::string& text) const { return Has(text, engine::LogType::Error); }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    engine::EventToken token_;
};

} // namespace codectest
