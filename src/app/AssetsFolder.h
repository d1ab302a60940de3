// Where the game's assets are when no --assets option names them.
#pragma once

#include <filesystem>

namespace app {

// The installed assets, share/tetherorb/assets beside the program's folder (/usr/games/tetherorb finds
// /usr/share/tetherorb/assets), when they are there; else the source tree's assets/ of this build.
std::filesystem::path DefaultAssetsFolder();

} // namespace app
