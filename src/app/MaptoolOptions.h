// The command line of tetherorb-maptool. Exit status when the command line stops the program: 0 after
// --help, 2 for a command line that cannot be used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "engine/input/Input.h"

namespace app {

struct MaptoolOptions {
    std::filesystem::path map; // empty: the source tree's assets/Tetherorb/MapData.asset
    bool headless = false;
    int frames = -1; // -1: until the window closes (headless runs choose 120)
    uint32_t seed = 0;
    std::filesystem::path screenshot;
    int windowWidth = 720;
    int windowHeight = 1280;
    // Commands pressed one after another once the tool is up (B, Q, C, R, L, P, Z), as a designer would.
    std::vector<engine::KeyCode> keys;
};

std::variant<MaptoolOptions, int> ParseMaptoolOptions(int argc, const char* const* argv, std::ostream& out,
                                                      std::ostream& err);

} // namespace app
