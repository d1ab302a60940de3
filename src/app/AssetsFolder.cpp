/*
 * Resolves the running program's real path, links followed, so that the installed folder is found
 * from any working directory.
 */
#include "app/AssetsFolder.h"

namespace app {

std::filesystem::path DefaultAssetsFolder() {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path().parent_path() / "share" / "tetherorb" / "assets";
        if (std::filesystem::is_directory(installed / "Tetherorb", ec)) return installed;
    }
    return TETHERORB_SOURCE_ASSETS;
}

} // namespace app
