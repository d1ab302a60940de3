/*
 * Turns the argument list of tetherorb-maptool into a MaptoolOptions, or into the exit status with
 * which the program must stop. Options that need checking are bound to plain strings; after
 * ParseCommandLine has accepted the line, the parsers declared in GameOptions.h turn them into
 * values. The first one that cannot be used writes a message to err and ends the parse with status
 * 2, so a caller gets no half-filled options.
 */
#include "app/MaptoolOptions.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "app/GameOptions.h"

namespace app {

namespace {

constexpr int kUsageError = 2;

// Case matters: 'B' gives a key, 'b' gives none.
std::optional<engine::KeyCode> CommandKey(char c) {
    using engine::KeyCode;
    switch (c) {
    case 'B': return KeyCode::B;
    case 'Q': return KeyCode::Q;
    case 'C': return KeyCode::C;
    case 'R': return KeyCode::R;
    case 'L': return KeyCode::L;
    case 'P': return KeyCode::P;
    case 'Z': return KeyCode::Z;
    default: return std::nullopt;
    }
}

} // namespace

std::variant<MaptoolOptions, int> ParseMaptoolOptions(int argc, const char* const* argv, std::ostream& out,
                                                      std::ostream& err) {
    MaptoolOptions options;
    // These are taken as text so that the checks below choose the message for a malformed number.
    std::string map, frames, seed, screenshot, window, keys;
    CLI::App cli("tetherorb-maptool: authors the pillar groups of the game's map data. Keys: B panel, Q save "
                 "the pillars on screen as a group, C new pillar, R clear, L remove a group, P preview a "
                 "group, Z delete a pillar, arrows move the view.",
                 "tetherorb-maptool");
    cli.add_option("--map", map, "The map data to edit and save (default: the source tree's "
                                 "assets/Tetherorb/MapData.asset, which the game loads)")
        ->type_name("FILE")
        ->take_last();
    cli.add_flag("--headless", options.headless, "Run without a window for --frames frames");
    // The option is kept because its count() tells "not given" from a value; when it is 0, frames
    // stays -1.
    CLI::Option* framesOption =
        cli.add_option("--frames", frames, "Frames to run, then exit (headless default 120)")->take_last();
    CLI::Option* seedOption = cli.add_option("--seed", seed, "Seed of the random block heights")->take_last();
    // excludes() finds --headless by its name, so that flag must be added before this option.
    cli.add_option("--screenshot", screenshot, "Write the last frame (--frames, default 90) as a PNG and exit")
        ->type_name("FILE")
        ->take_last()
        ->excludes("--headless");
    CLI::Option* windowOption =
        cli.add_option("--window", window, "Screen size in pixels, WIDTHxHEIGHT (default 720x1280)")
            ->type_name("WxH")
            ->take_last();
    cli.add_option("--keys", keys, "Commands to press once the tool is up, such as BP (show the panel, "
                                   "preview group 0)")
        ->type_name("LETTERS")
        ->take_last();
    if (auto stop = ParseCommandLine(cli, argc, argv, out, err, "tetherorb-maptool")) return *stop;
    if (framesOption->count() > 0) {
        auto value = ParseFrames(frames, "tetherorb-maptool", err);
        if (!value) return kUsageError;
        options.frames = *value;
    }
    if (seedOption->count() > 0) {
        auto value = ParseSeed(seed, "tetherorb-maptool", err);
        if (!value) return kUsageError;
        options.seed = *value;
    }
    // Testing count() first keeps an absent --window from being parsed as empty text; the default
    // 720x1280 then stands.
    if (windowOption->count() > 0 && !ParseWindowSize(window, options.windowWidth, options.windowHeight)) {
        err << "tetherorb-maptool: --window must be WIDTHxHEIGHT, each a whole number of pixels from "
            << kSmallestSide << " to " << kLargestSide << "\n";
        return kUsageError;
    }
    // The order of the letters is kept: BP yields the keys B and P, while Bx stops at 'x'.
    for (char c : keys) {
        auto key = CommandKey(c);
        if (!key) {
            err << "tetherorb-maptool: --keys takes the command letters B, Q, C, R, L, P and Z, not '" << c
                << "'\n";
            return kUsageError;
        }
        options.keys.push_back(*key);
    }
    // An option not given leaves its string empty and so gives an empty path.
    options.map = map;
    options.screenshot = screenshot;
    return options;
}

} // namespace app
