// Collects the engine's log lines during a test (with the logging channels switched on) and forgets them,
// and the channel state, at the end.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"

namespace codectest {

using LogLine = test_support::LogCapture::Line;

class CodecLogCapture {
public:
    CodecLogCapture() { NXBasic::Common::LogHelper::Init(); }
    ~CodecLogCapture() { NXBasic::Common::XDebug::Reset(); }
    CodecLogCapture(const CodecLogCapture&) = delete;
    CodecLogCapture& operator=(const CodecLogCapture&) = delete;

    std::vector<LogLine> Lines() const { return log_.Lines(); }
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
    void Clear() { log_.Clear(); }

private:
    test_support::LogCapture log_;
};

} // namespace codectest
