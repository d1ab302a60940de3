// The per-user data folder: $XDG_DATA_HOME/Tetherorb (or ~/.local/share/Tetherorb), created with mode 0700.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

std::filesystem::path DefaultDataFolder();
// Creates the folder (and its parents) if needed; none, with the reason, when it cannot be used.
std::optional<std::filesystem::path> PrepareDataFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace app
