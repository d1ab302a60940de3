#include "app/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app {

std::filesystem::path DefaultDataFolder() {
    // A variable that is set but empty counts as unset, so the choice falls through to HOME and
    // then to the temporary folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "Tetherorb";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "Tetherorb";
    return std::filesystem::temp_directory_path() / "Tetherorb";
}

// Every folder it makes, the missing parents too, is private to the user (0700), as the XDG base directory
// rules ask of the data home; folders that exist already keep their mode.
std::optional<std::filesystem::path> PrepareDataFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::path path;
    for (const auto& part : folder) {
        path /= part;
        if (std::filesystem::is_directory(path, ec)) continue;
        if (::mkdir(path.c_str(), 0700) != 0) {
            if (errno == EEXIST && std::filesystem::is_directory(path, ec)) continue; // made meanwhile
            error = "cannot create the data folder " + folder.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        ::chmod(path.c_str(), 0700); // whatever the umask took away
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return std::nullopt;
    }
    return std::filesystem::absolute(folder, ec);
}

}  // namespace app
