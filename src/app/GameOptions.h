// The command line of tetherorb: the options, their defaults, and a plain message for every value that
// cannot be used.
//
// Exit status when the command line stops the program: 0 after --help, 2 for a command line that cannot
// be used (an unknown option, a number out of range, a folder or file that is not there). An option given
// twice takes its last value, so that scripts can append to a default command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <variant>

namespace app {

struct GameOptions {
    bool headless = false;
    int frames = -1; // -1: until the game quits (headless runs choose 600)
    uint32_t seed = 0;
    std::filesystem::path dataDir;   // empty: the per-user data folder
    std::filesystem::path assetsDir; // empty: the installed assets, else the source tree's
    std::filesystem::path settingsFile;
    std::filesystem::path logFile;
    bool quiet = false;
    bool autoplay = false;            // the bot plays
    bool developer = false;           // developer keys answer
    std::string demo;                 // empty: the game
    std::filesystem::path screenshot; // empty: none; else frame `frames` (default 90) goes to this PNG
    // With a screenshot, a film strip: from frame filmFrom on, every filmEvery-th frame before the last goes
    // to FILE-NNNNN.png beside it (0: none).
    int filmFrom = 0;
    int filmEvery = 0;
    // The screen in pixels: the window, the screenshot and the headless display all take this size.
    int windowWidth = 720;
    int windowHeight = 1280;
    bool frameStats = false; // time `frames` (default 1000) window frames and print their spread
};

// The options, or the exit status when the program must stop here; help goes to out, errors to err.
std::variant<GameOptions, int> ParseGameOptions(int argc, const char* const* argv, std::ostream& out,
                                                std::ostream& err);

} // namespace app
