// Helpers for the preference store tests: a temporary data folder and a capture of the engine's log.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace prefs_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tetherorb-prefs-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Collects the errors logged while it lives.
class ErrorCapture {
public:
    ErrorCapture() {
        token_ = engine::Debug::logMessageReceivedThreaded().Add(
            [this](const std::string& message, const std::string&, engine::LogType type) {
                if (type != engine::LogType::Error) return;
                std::lock_guard lock(mutex_);
                errors_.push_back(message);
            });
    }
    ~ErrorCapture() { engine::Debug::logMessageReceivedThreaded().Remove(token_); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    std::vector<std::string> Errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }

private:
    engine::EventToken token_;
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

}  // namespace prefs_test
