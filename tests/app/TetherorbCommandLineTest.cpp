// tetherorb's command line, run as a process: what a user sees for each value it cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "support/TempFolder.h"

namespace {

using app_test::ProgramResult;

// GoogleTest builds a new fixture for each test, so tests do not share a folder, but the cases
// looped over inside one test do, along with the data folder that Run passes. Tests that must
// leave out --headless, or choose the whole command line themselves, call RunProgram directly.
class TetherorbCommandLine : public ::testing::Test {
protected:
    // A short headless run with its own data folder, then the given options.
    ProgramResult Run(std::vector<std::string> extra) {
        // The defaults come first and the test's options after them, which relies on the program
        // taking the last value of a repeated option. Run({"--frames", "1"}) passes --frames 3 and
        // then --frames 1, and one frame is played.
        std::vector<std::string> args{"--headless", "--quiet",    "--frames",
                                      "3",          "--data-dir", (temp_.Path() / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return app_test::RunProgram(TETHERORB_PROGRAM, args);
    }
    // True when stdout begins with the program's summary, which the tests take as the sign that
    // the run took place. Error messages share the prefix but go to stderr, so they are not
    // mistaken for it.
    static bool Summarised(const ProgramResult& r) { return r.out.rfind("tetherorb: ", 0) == 0; }
    // Counts newline characters, so a last line without one is not counted.
    static int LineCount(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    test_support::TempFolder temp_{"cli"};
};

} // namespace

TEST_F(TetherorbCommandLine, AValueItCannotUseStopsWithOnePlainLineAndStatus2) {
    // This folder exists but holds neither subfolder, so it passes the check for existence and
    // reaches the message about its contents.
    std::filesystem::create_directories(temp_.Path() / "not-assets");
    const std::string framesMessage = "tetherorb: --frames must be a whole number of at least 1\n";
    const std::string seedMessage = "tetherorb: --seed must be a whole number from 0 to 4294967295\n";
    struct Case {
        std::vector<std::string> args;
        std::string message; // the first line of stderr
    };
    // A vector, because the --window cases are appended below. 2147483648 is one more than the
    // largest 32-bit signed integer, and the thirty-digit number must get the same "at most"
    // message instead of being taken for text that is not a number. A seed of 4294967296 is one
    // too many for 32 unsigned bits and shares its message with malformed seeds. The last case
    // adds --screenshot so that the 0 reaches the range check and is not stopped by the missing
    // option.
    std::vector<Case> cases = {
        {{"--frames", "abc"}, framesMessage},
        {{"--frames", "-5"}, framesMessage},
        {{"--frames", "0"}, framesMessage},
        {{"--frames", "2.5"}, framesMessage},
        {{"--frames", ""}, framesMessage},
        {{"--frames", "2147483648"}, "tetherorb: --frames must be at most 2147483647\n"},
        {{"--frames", "123456789012345678901234567890"}, "tetherorb: --frames must be at most 2147483647\n"},
        {{"--seed", "abc"}, seedMessage},
        {{"--seed", "-1"}, seedMessage},
        {{"--seed", "4294967296"}, seedMessage},
        {{"--assets", "/nonexistent"}, "tetherorb: --assets: Directory does not exist: /nonexistent\n"},
        {{"--assets", (temp_.Path() / "not-assets").string()},
         "tetherorb: --assets: " + (temp_.Path() / "not-assets").string() +
             " is not an assets folder (it must hold Tetherorb/ and Resources/)\n"},
        {{"--settings", "/nonexistent.json"},
         "tetherorb: --settings: File does not exist: /nonexistent.json\n"},
        {{"--no-such-option"}, "tetherorb: The following argument was not expected: --no-such-option\n"},
        {{"--data-dir", ""}, "tetherorb: --data-dir must name a folder\n"},
        {{"--panel", "bank"}, "tetherorb: --panel: bank not in {shop,pickups,rank,country,set}\n"},
        {{"--film-every", "5"}, "tetherorb: --film-every requires --screenshot\n"},
        {{"--film-from", "3"}, "tetherorb: --film-from requires --film-every\n"},
        {{"--film-every", "0", "--screenshot", (temp_.Path() / "f.png").string()},
         "tetherorb: --film-every: Value 0 not in range 1 to 1000000\n"},
    };
    const std::string windowMessage =
        "tetherorb: --window must be WIDTHxHEIGHT, each a whole number of pixels "
        "from 240 to 8192 (such as 1080x1920)\n";
    // The first group breaks the form: a missing or third number, a capital X, a sign, a space, a
    // fraction. The rest have the right form but a side out of range, with 239 and 8193 just
    // outside the limits of 240 and 8192. The last width does not fit even in 64 bits.
    for (const char* bad : {"", "720", "720x", "x1280", "720X1280", "720x1280x2", "-720x1280", "720x 1280",
                            "720.5x1280", "64x64", "100x1280", "239x1280", "720x239", "720x8193",
                            "99999999999999999999x1280"})
        cases.push_back({{"--window", bad}, windowMessage});
    for (const Case& c : cases) {
        ProgramResult r = Run(c.args);
        // Some cases have no value, such as --no-such-option, so the second argument is read only
        // when it is there.
        std::string shown = c.args[0] + " '" + (c.args.size() > 1 ? c.args[1] : "") + "'";
        EXPECT_EQ(r.status, 2) << shown;
        // Whatever follows the first line on stderr is left open; a message without a newline
        // would give an empty string here and fail.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message) << shown;
        EXPECT_FALSE(Summarised(r)) << shown << ": the run must not start";
    }
}

TEST_F(TetherorbCommandLine, ValuesAtTheLimitsAndRepeatedOptionsAreAccepted) {
    struct Case {
        std::vector<std::string> args;
        // Cases that do not set --frames expect 3, the default that Run passes. The text after the
        // number keeps 1 from matching 10.
        std::string summaryStart;
    } cases[] = {
        {{"--frames", "1"}, "tetherorb: 1 frames,"},
        {{"--seed", "4294967295"}, "tetherorb: 3 frames,"},
        {{"--seed", "0"}, "tetherorb: 3 frames,"},
        // The last value counts, so that a script can append to a default command line.
        {{"--frames", "5", "--frames", "4"}, "tetherorb: 4 frames,"},
        {{"--assets", TETHERORB_ASSETS_DIR}, "tetherorb: 3 frames,"},
        {{"--window", "240x8192"}, "tetherorb: 3 frames,"},
        {{"--window", "8192x240"}, "tetherorb: 3 frames,"},
        {{"--panel", "pickups"}, "tetherorb: 3 frames,"},
    };
    for (const Case& c : cases) {
        ProgramResult r = Run(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out.rfind(c.summaryStart, 0), 0u) << c.args[0] << ": " << r.out;
    }
}

// No window is opened here, so the size is read from the end of the summary line.
TEST_F(TetherorbCommandLine, AHeadlessRunTakesTheScreenSizeOfWindow) {
    // The first case shows the default size and the last that a repeated --window takes its later
    // value. The newline closing each pattern keeps 1280 from matching a longer number.
    struct Case {
        std::vector<std::string> args;
        std::string screen;
    } cases[] = {
        {{}, ", screen 720 x 1280\n"},
        {{"--window", "1080x1920"}, ", screen 1080 x 1920\n"},
        {{"--window", "1080x1920", "--window", "768x1366"}, ", screen 768 x 1366\n"},
    };
    for (const Case& c : cases) {
        ProgramResult r = Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.screen), std::string::npos) << r.out;
    }
}

TEST_F(TetherorbCommandLine, ASettingsFileThatIsNotAJsonObjectOfStringsAndNumbersStopsTheProgramInOneLine) {
    struct Case {
        // Text that is cut off and a valid array get the same reason, while a value of the wrong
        // type is named by its key. The case with a usable "Url" shows that one good entry does
        // not save the file.
        std::string text, reason;
    } cases[] = {
        {"{\"broken\": ", "it is not a JSON object"},
        {"[1, 2]", "it is not a JSON object"},
        {"{\"nested\": {\"a\": 1}}", "\"nested\" is object, not a string or a number"},
        {"{\"Url\": \"http://x\", \"flag\": true}", "\"flag\" is boolean, not a string or a number"},
        {"{\"none\": null}", "\"none\" is null, not a string or a number"},
    };
    for (const Case& c : cases) {
        auto file = temp_.Path() / "settings.json";
        // Opening the stream empties the file left by the previous case, and the temporary closes
        // it at the end of the statement, before the program reads it.
        std::ofstream(file) << c.text;
        ProgramResult r = Run({"--settings", file.string()});
        // Status 1, not 2: the command line itself is fine and the file's content is what stops
        // the program.
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_EQ(r.err, "tetherorb: stopping: the settings file " + file.string() + " cannot be used: " +
                             c.reason + "\n")
            << c.text;
        EXPECT_EQ(r.out.find("ignored"), std::string::npos) << r.out;
        EXPECT_FALSE(Summarised(r)) << c.text;
    }
}

TEST_F(TetherorbCommandLine, ALogFileThatCannotBeWrittenIsReportedOnceAndTheRunGoesOn) {
    // Two ways to fail: the path is itself a folder, or its parent folder does not exist.
    for (const std::filesystem::path& file : {temp_.Path(), temp_.Path() / "missing" / "run.log"}) {
        ProgramResult r = Run({"--log-file", file.string()});
        EXPECT_EQ(r.status, 0) << file;
        EXPECT_TRUE(Summarised(r)) << file << ": " << r.out;
        // The reason in the parentheses is left open. This checks the text before it and the next
        // check the text after it, and the line count then rules out a second report.
        EXPECT_EQ(r.err.rfind("tetherorb: cannot write the log file " + file.string() + " (", 0), 0u)
            << r.err;
        EXPECT_NE(r.err.find("); going on without it\n"), std::string::npos) << r.err;
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
    }
}

TEST_F(TetherorbCommandLine, ALogFileThatCanBeWrittenGetsTheRunsLines) {
    // An assets folder without the game's setting asset: the run logs two errors and goes on.
    auto assets = temp_.Path() / "assets";
    // The folder is made but left empty, so --assets is accepted while the setting asset is
    // missing.
    std::filesystem::create_directories(assets / "Tetherorb");
    // Without the recursive option, copy creates the target folder and takes only the files
    // directly inside, not the subfolders.
    std::filesystem::copy(std::filesystem::path(TETHERORB_ASSETS_DIR) / "Resources", assets / "Resources");
    auto log = temp_.Path() / "run.log";
    // Run also passes --quiet, so this shows that the log file gets its lines even then.
    ProgramResult r = Run({"--assets", assets.string(), "--log-file", log.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(log);
    // Stream buffer iterators keep whitespace, which the newline in the pattern below needs. The
    // extra parentheses around the first argument stop the line from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" Error [sys]NO GameSetting:Tetherorb\n"), std::string::npos) << text;
}

TEST_F(TetherorbCommandLine, ADataFolderThatCannotBeCreatedStopsWithTheReason) {
    // A plain file stands where a parent folder is needed, so creating the data folder fails
    // whatever rights the user has, even for root.
    auto file = temp_.Path() / "a-file";
    std::ofstream(file) << "x";
    ProgramResult r =
        app_test::RunProgram(TETHERORB_PROGRAM, {"--headless", "--data-dir", (file / "data").string()});
    EXPECT_EQ(r.status, 1);
    // The system's reason may follow the colon, so only the start is compared here and the advice
    // to the user is looked for separately.
    EXPECT_EQ(r.err.rfind("tetherorb: cannot create the data folder " + (file / "data").string() + ": ", 0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find("(choose another with --data-dir)"), std::string::npos) << r.err;
}

// The smallest window still plays: the bot's first run ends and prints its line. (A view about 116 pixels
// wide or less shows no pillar ahead of the ball, and a run there never ends.)
TEST_F(TetherorbCommandLine, AtTheSmallestWindowARunEnds) {
    // The later --frames replaces the 3 from Run and gives the bot up to 30000 frames to finish a
    // run; the fixed seed keeps the pillars and the outcome from depending on chance.
    ProgramResult r = Run({"--window", "240x240", "--autoplay", "--seed", "1", "--frames", "30000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("run 1: score "), std::string::npos) << r.out;
}

TEST_F(TetherorbCommandLine, WithoutADisplayThePlaySaysSoInOneLineAndRunsHeadless) {
    // env removes the three variables and then starts the program, so the test behaves the same on
    // a desktop. Run is not used because it passes --headless, which would skip the note. The full
    // path is needed because RunProgram does not search PATH.
    ProgramResult r = app_test::RunProgram(
        "/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", TETHERORB_PROGRAM,
                         "--quiet", "--frames", "3", "--data-dir", (temp_.Path() / "data").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "tetherorb: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless, "
                     "nothing is drawn (run with --headless --frames N to skip this note)\n");
    // The fallback still plays the frames that were asked for.
    EXPECT_EQ(r.out.rfind("tetherorb: 3 frames, ", 0), 0u) << r.out;
}

TEST_F(TetherorbCommandLine, TheDataFolderAndItsMissingParentsAreMadePrivate) {
    // Three levels are missing, so the program has to create each of them, not only the last.
    auto data = temp_.Path() / "home" / "share" / "data";
    ProgramResult r = app_test::RunProgram(TETHERORB_PROGRAM, {"--headless", "--quiet", "--frames", "1",
                                                               "--data-dir", data.string()});
    // Stops here on failure, since the permissions of folders that were not made would say
    // nothing.
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& folder : {temp_.Path() / "home", temp_.Path() / "home" / "share", data}) {
        auto perms = std::filesystem::status(folder).permissions();
        // The mask keeps the nine permission bits and drops the set-id and sticky bits. The result
        // must be 0700; folders made with the default mode under a umask of 022 would be 0755 and
        // fail.
        EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all) << folder;
    }
}

TEST_F(TetherorbCommandLine, AScreenshotThatCannotBeWrittenIsRefusedBeforeAnyFrameIsPlayed) {
    auto file = temp_.Path() / "a-file";
    std::ofstream(file) << "x";
    struct Case {
        // The third case has a plain file as the parent, which is reported in the same words as a
        // parent that does not exist.
        std::filesystem::path shot;
        std::string reason;
    } cases[] = {
        {temp_.Path(), "it is a folder"},
        {temp_.Path() / "missing" / "shot.png", "there is no folder " + (temp_.Path() / "missing").string()},
        {file / "shot.png", "there is no folder " + file.string()},
    };
    for (const Case& c : cases) {
        ProgramResult r = app_test::RunProgram(
            TETHERORB_PROGRAM, {"--screenshot", c.shot.string(), "--frames", "1000", "--quiet", "--data-dir",
                                (temp_.Path() / "data").string()});
        EXPECT_EQ(r.status, 1) << c.shot;
        EXPECT_EQ(r.err, "tetherorb: cannot write the screenshot " + c.shot.string() + ": " + c.reason + "\n");
        // No summary on stdout means that the 1000 frames were not played before the refusal.
        EXPECT_FALSE(Summarised(r)) << c.shot;
    }
    // An empty name is a mistake on the command line and gives status 2, unlike the well-formed
    // paths above, which give status 1.
    ProgramResult r = app_test::RunProgram(TETHERORB_PROGRAM, {"--screenshot", "", "--frames", "3", "--data-dir",
                                                               (temp_.Path() / "data").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "tetherorb: --screenshot must name a file\n");
}
