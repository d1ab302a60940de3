// Helpers for the preference store tests: a temporary data folder and a capture of the engine's log.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace prefs_test {

class TempFolder : public test_support::TempFolder {
public:
    TempFolder() : test_support::TempFolder("prefs") {}
};

// Collects the errors logged while it lives.
class ErrorCapture {
public:
    std::vector<std::string> Errors() const { return log_.Errors(); }
    size_t Count() const { return Errors().size(); }

private:
    test_support::LogCapture log_;
};

}  // namespace prefs_test
