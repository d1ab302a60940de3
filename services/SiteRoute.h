// The files of the game's browser build (--web DIR): GET / is DIR/index.html, GET /NAME is DIR/NAME.
//
// A name is one file name of letters, digits, '-', '_' and '.', not starting with '.', with one of the
// served extensions (.html .js .wasm .data .css .png .ico .json); the file must be a regular file directly
// inside the folder once links are followed, and at most kMaxBytes. Anything else is 404 (405 for a method
// other than GET). The service's own routes all have several path segments, so none is shadowed. Safe from
// any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "ServiceHandler.h"

namespace tetherorb::services {

class SiteRoute {
public:
    static constexpr size_t kMaxBytes = 64 * 1024 * 1024;

    // "/" and one-segment targets whose name is plain with a served extension.
    static bool Matches(std::string_view target);
    static ServiceResponse Serve(const std::filesystem::path& folder, std::string_view method,
                                 std::string_view target);
};

} // namespace tetherorb::services
