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
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace CLI {
class App;
}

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
    std::string panel;                // a start screen's panel open from the start (OpenPanel), or none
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

// Digits only: no sign, no spaces, no fraction, no exponent. Too many digits give the largest value, so that
// the caller reports the upper bound rather than the form.
std::optional<uint64_t> ParseWhole(const std::string& text);
// "WIDTHxHEIGHT", each side a whole number of pixels within the limits of a GL drawing surface.
// A view narrower than about 116 pixels leaves the map without a pillar ahead of the ball, so that no run
// ever ends; from 240 pixels a side the runs end and the HUD still fits on the screen.
constexpr uint64_t kSmallestSide = 240, kLargestSide = 8192;
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Parses the command line: the exit status when it stops the program (0 after --help, 2 with a plain
// message after "program: " for one it cannot use), none when the program goes on.
std::optional<int> ParseCommandLine(CLI::App& cli, int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err, std::string_view program);
// The values of --frames (at least 1) and --seed; none, with a line after "program: " written to err, for
// a value that cannot be used.
std::optional<int> ParseFrames(const std::string& text, std::string_view program, std::ostream& err);
std::optional<uint32_t> ParseSeed(const std::string& text, std::string_view program, std::ostream& err);

// The options, or the exit status when the program must stop here; help goes to out, errors to err.
std::variant<GameOptions, int> ParseGameOptions(int argc, const char* const* argv, std::ostream& out,
                                                std::ostream& err);

} // namespace app
