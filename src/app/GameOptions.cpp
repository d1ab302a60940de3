/*
 * Turns the command line into a GameOptions, or into the exit status with which the program should
 * stop. CLI11 handles the option syntax, file checks and conflicts between options;
 * ParseCommandLine turns its exceptions into a status and a message. Frames, seed and window size
 * arrive as text and go through ParseWhole afterwards, so that their form and range are judged by
 * one strict rule. The first error found ends the parsing, and its message goes to the err stream.
 */
#include "app/GameOptions.h"

#include "app/AssetsFolder.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace app {

namespace {

constexpr int kUsageError = 2;

} // namespace

// Digits only: no sign, no spaces, no fraction, no exponent. Too many digits give the largest value, so that
// the caller reports the upper bound rather than the form.
std::optional<uint64_t> ParseWhole(const std::string& text) {
    // from_chars stops at the first character that is not a digit, so "12a" fails the end test.
    // For a number that is too large it still consumes all the digits, so the form is tested
    // first: "99999999999999999999" passes it and gives the largest value, while the same digits
    // followed by "x" give none.
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<uint64_t>::max();
    if (ec != std::errc()) return std::nullopt;
    return value;
}

namespace {

// The assets root holds the game's folder and the built-in resources; a user who points --assets at one of
// them, or at the build folder, would otherwise get a game that starts with nothing to load.
std::string CheckAssetsFolder(const std::string& text) {
    // CLI11 takes an empty string as acceptance and any other text as the error message. With the
    // error code overloads, a path that cannot be examined counts as not a folder instead of
    // throwing.
    std::error_code ec;
    std::filesystem::path folder(text);
    if (std::filesystem::is_directory(folder / "Tetherorb", ec) &&
        std::filesystem::is_directory(folder / "Resources", ec))
        return {};
    return text + " is not an assets folder (it must hold Tetherorb/ and Resources/)";
}

} // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first "x": "720x1280" gives 720 and 1280, while "1x2x3" leaves "2x3", which is
    // not a whole number. The outputs are written only when both sides fit, so a failed call
    // leaves them as they were.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto w = ParseWhole(text.substr(0, x)), h = ParseWhole(text.substr(x + 1));
    auto fits = [](std::optional<uint64_t> side) {
        return side && *side >= kSmallestSide && *side <= kLargestSide;
    };
    if (!fits(w) || !fits(h)) return false;
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

std::optional<int> ParseCommandLine(CLI::App& cli, int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err, std::string_view program) {
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << program << ": " << e.what() << "\nRun with --help for more information.\n";
        return kUsageError;
    }
    return std::nullopt;
}

std::optional<int> ParseFrames(const std::string& text, std::string_view program, std::ostream& err) {
    auto value = ParseWhole(text);
    if (!value || *value < 1) {
        err << program << ": --frames must be a whole number of at least 1\n";
        return std::nullopt;
    }
    // Checked apart from the form so that the message can name the upper limit. A number too long
    // even for 64 bits also ends here, because ParseWhole returns its largest value for it.
    if (*value > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
        err << program << ": --frames must be at most " << std::numeric_limits<int>::max() << "\n";
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<uint32_t> ParseSeed(const std::string& text, std::string_view program, std::ostream& err) {
    // Zero is a valid seed. One message covers both bad form and bad range: 4294967295 is accepted
    // and 4294967296 is refused.
    auto value = ParseWhole(text);
    if (!value || *value > std::numeric_limits<uint32_t>::max()) {
        err << program << ": --seed must be a whole number from 0 to " << std::numeric_limits<uint32_t>::max()
            << "\n";
        return std::nullopt;
    }
    return static_cast<uint32_t>(*value);
}

std::variant<GameOptions, int> ParseGameOptions(int argc, const char* const* argv, std::ostream& out,
                                                std::ostream& err) {
    GameOptions options;
    // CLI11 keeps references to these strings and fills them during the parse, so they must live
    // until it is over.
    std::string frames, seed, dataDir, assetsDir, settingsFile, logFile;
    CLI::App cli{"Tetherorb: swing from pillar to pillar with one finger."};
    cli.add_flag("--headless", options.headless,
                 "Run without a window, as fast as possible, and print a summary");
    // The option pointer is kept because its count tells an option that was given from one left
    // out, which the text alone cannot do when it is empty. With take_last a repeated option is no
    // error: "--frames 10 --frames 20" gives 20.
    CLI::Option* framesOption =
        cli.add_option("--frames", frames, "Stop after this many frames (headless runs default to 600)")
            ->type_name("N")
            ->take_last();
    CLI::Option* seedOption =
        cli.add_option("--seed", seed, "Seed of the random generator, so that runs repeat")
            ->type_name("S")
            ->take_last();
    CLI::Option* dataDirOption = cli.add_option("--data-dir", dataDir, "Folder of the saved state (default: $XDG_DATA_HOME/Tetherorb)")
        ->type_name("DIR")
        ->take_last();
    // The folder must exist before its contents are checked, so a wrong path gets the plainer
    // message. The empty descriptions keep the validators' own texts out of the help.
    cli.add_option("--assets", assetsDir,
                   "Folder of the game's assets (default: " + DefaultAssetsFolder().string() + ")")
        ->type_name("DIR")
        ->take_last()
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->check(CLI::Validator(CheckAssetsFolder, ""));
    cli.add_option("--settings", settingsFile,
                   "JSON file of settings (service URLs, keys) overriding the defaults")
        ->type_name("FILE")
        ->take_last()
        ->check(CLI::Validator(CLI::ExistingFile).description(""));
    cli.add_option("--log-file", logFile, "Also append every log line to this file")
        ->type_name("FILE")
        ->take_last();
    cli.add_flag("--quiet", options.quiet, "Print only warnings and errors of the log");
    cli.add_flag("--autoplay", options.autoplay,
                 "A bot plays run after run with the pointer; each run prints a line");
    cli.add_flag("--dev", options.developer, "Developer keys: F resets the grade and its experience");
    cli.add_option("--demo", options.demo, "Run a framework demo scene instead of the game: fsm, ui, uiframework")
        ->type_name("NAME")
        ->take_last()
        ->check(CLI::IsMember({"fsm", "ui", "uiframework"}));
    cli.add_option("--panel", options.panel,
                   "Open a panel of the start screen when the game starts: shop, pickups, rank, country, set")
        ->type_name("NAME")
        ->take_last()
        ->check(CLI::IsMember({"shop", "pickups", "rank", "country", "set"}));
    cli.add_flag("--frame-stats", options.frameStats,
                 "Time --frames window frames (default 1000) and print their median and 99th percentile "
                 "with the GL renderer")
        ->excludes("--headless");
    std::string screenshot;
    // An option named in excludes or needs must already be registered, or CLI11 throws while the
    // parser is being set up. This therefore has to follow --headless and --frame-stats, and the
    // film options have to follow it.
    CLI::Option* screenshotOption = cli.add_option(
           "--screenshot", screenshot,
           "Write frame N (--frames, default 90) as a PNG to this file and exit; works without a display")
        ->type_name("FILE")
        ->take_last()
        ->excludes("--headless")
        ->excludes("--frame-stats");
    // The range check applies only to values the user gives, so filmEvery is 0 exactly when
    // --film-every is absent. The needs form a chain: --film-from requires --film-every, which
    // requires --screenshot.
    int filmFrom = 1, filmEvery = 0;
    cli.add_option("--film-every", filmEvery,
                   "With --screenshot, also write every K-th frame before N as FILE-NNNNN.png (a film strip)")
        ->type_name("K")
        ->take_last()
        ->check(CLI::Range(1, 1000000))
        ->needs("--screenshot");
    cli.add_option("--film-from", filmFrom, "The film strip's first frame (default 1)")
        ->type_name("A")
        ->take_last()
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->needs("--film-every");
    std::string window;
    CLI::Option* windowOption =
        cli.add_option("--window", window,
                       "Screen size in pixels, WIDTHxHEIGHT (default 720x1280): the window, the screenshot "
                       "and headless runs")
            ->type_name("WxH")
            ->take_last();

    if (auto stop = ParseCommandLine(cli, argc, argv, out, err, "tetherorb")) return *stop;

    // Without the option the default held by GameOptions stays. An empty text given for it still
    // counts as given and is refused by ParseFrames.
    if (framesOption->count() > 0) {
        auto value = ParseFrames(frames, "tetherorb", err);
        if (!value) return kUsageError;
        options.frames = *value;
    }
    if (seedOption->count() > 0) {
        auto value = ParseSeed(seed, "tetherorb", err);
        if (!value) return kUsageError;
        options.seed = *value;
    }
    // The count is tested first, so the default size stays untouched when there is no --window.
    if (windowOption->count() > 0 && !ParseWindowSize(window, options.windowWidth, options.windowHeight)) {
        err << "tetherorb: --window must be WIDTHxHEIGHT, each a whole number of pixels from "
            << kSmallestSide << " to " << kLargestSide << " (such as 1080x1920)\n";
        return kUsageError;
    }
    // An empty folder name would silently fall back to the per-user folder the user meant to avoid.
    if (dataDirOption->count() > 0 && dataDir.empty()) {
        err << "tetherorb: --data-dir must name a folder\n";
        return kUsageError;
    }
    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    options.settingsFile = settingsFile;
    options.logFile = logFile;
    // Without the option the name is empty as well, so an empty name that was given has to be
    // refused here, while count can still tell the two apart.
    if (screenshotOption->count() > 0 && screenshot.empty()) {
        err << "tetherorb: --screenshot must name a file\n";
        return kUsageError;
    }
    options.screenshot = screenshot;
    options.filmFrom = filmFrom;
    options.filmEvery = filmEvery;
    return options;
}

} // namespace app
