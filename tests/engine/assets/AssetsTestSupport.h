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
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace assets_test {

inline std::filesystem::path SampleRoot() {
    return std::filesystem::path(TETHERORB_SOURCE_DIR) / "tests/engine/assets/data";
}

class TempFolder : public test_support::TempFolder {
public:
    TempFolder() : test_support::TempFolder("assets") {}
};

// Collects the errors logged while it lives.
class ErrorCapture {
public:
    std::vector<std::string> Errors() const { return log_.Errors(); }
    size_t Count() const { return Errors().size(); }

private:
    test_support::LogCapture log_;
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
