// GET /pictures/<name>: the PNG and JPEG files of one folder (head pictures for the game's clients).
//
// A name is one file name of letters, digits, '-', '_' and '.', not starting with '.', ending in ".png",
// ".jpg" or ".jpeg"; the file must be a regular file inside the folder once links are followed, and at
// most kMaxBytes. Anything else is 404 (405 for a method other than GET). Nothing outside the folder is
// ever opened. Safe from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "ServiceHandler.h"

namespace tetherorb::services {

class PictureRoute {
public:
    static constexpr std::string_view kPrefix = "/pictures/";
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

    static bool Matches(std::string_view target) { return target.starts_with(kPrefix); }
    // An empty folder serves nothing (404).
    static ServiceResponse Serve(const std::filesystem::path& folder, std::string_view method,
                                 std::string_view target);
};

} // namespace tetherorb::services
