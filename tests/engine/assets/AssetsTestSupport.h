// Helpers for the asset tests: the sample assets, a temporary folder, a capture of the engine's errors
// and polling a request to completion.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"

namespace assets_test {

inline std::filesystem::path SampleRoot() {
    return std::filesystem::path(TETHERORB_SOURCE_DIR) / "tests/engine/assets/data";
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tetherorb-assets-XXXXXX").string();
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
    size_t Count() const { return Errors().size(); }

private:
    engine::EventToken token_;
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

// Polls as a frame loop would; false if the request is still not done after a generous time.
template <typename Request> bool PollUntilDone(const Request& request) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace assets_test
