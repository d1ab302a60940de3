/*
 * Chooses the per-user data folder from the environment and makes it ready for use, reporting
 * failures as text instead of throwing.
 */
#include "app/DataFolder.h"

#include <sys/stat.h>

#include <cstdlib>

namespace app {

std::filesystem::path DefaultDataFolder() {
    // A variable that is set but empty counts as unset, so the choice falls through to HOME and
    // then to the temporary folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "Tetherorb";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "Tetherorb";
    return std::filesystem::temp_directory_path() / "Tetherorb";
}

std::optional<std::filesystem::path> PrepareDataFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    bool created = std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the data folder " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Only a folder made by this call gets the private mode; one that was already there keeps the
    // permissions its owner chose.
    if (created) ::chmod(folder.c_str(), 0700);
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return std::nullopt;
    }
    return std::filesystem::absolute(folder, ec);
}

}  // namespace app
