// tetherorb-maptool run as a designer runs it, on a copy of the shipped map data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgramRun.h"
#include "support/TempFolder.h"

namespace {

// Reads in binary mode, so the comparison before and after a run sees the exact bytes, line
// endings included.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A private copy for each test, so a tool run never touches the shipped file. The member order
// matters: file is built from folder.Path(), so folder has to be declared first.
struct MapCopy {
    test_support::TempFolder folder{"maptool-cli"};
    std::filesystem::path file = folder.Path() / "MapData.asset";
    MapCopy() {
        std::filesystem::copy_file(std::filesystem::path(TETHERORB_ASSETS_DIR) / "Tetherorb" / "MapData.asset", file);
    }
};

} // namespace

TEST(MaptoolProgram, RunsHeadlessOnTheMapItIsGivenAndPressesTheKeysItIsGiven) {
    MapCopy copy;
    const std::string before = Read(copy.file);
    // Two pillars saved as group 0, which the map already has: refused, the file untouched.
    auto r = app_test::RunProgram(TETHERORB_MAPTOOL,
                                  {"--map", copy.file.string(), "--headless", "--frames", "20", "--keys", "CCQ"});
    // A refused save is counted and logged but does not fail the program, hence status 0 with one
    // error in the summary.
    EXPECT_EQ(r.status, 0) << r.err;
    // Both streams are joined because the test does not fix which one carries the log lines; the
    // summary below must be on stdout.
    const std::string log = r.out + r.err;
    EXPECT_NE(log.find("pillar 1 placed"), std::string::npos) << log;
    EXPECT_NE(log.find("a group with id 0 is already at list position 0"), std::string::npos) << log;
    EXPECT_NE(r.out.find("tetherorb-maptool: 20 frames, 65 groups, 1 errors, map " + copy.file.string()),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Read(copy.file), before);
}

TEST(MaptoolProgram, ACommandLineOrMapItCannotUseStopsWithAPlainMessage) {
    MapCopy copy;
    // C is a valid key, so the message has to name X, the letter that was refused.
    auto keys = app_test::RunProgram(TETHERORB_MAPTOOL, {"--map", copy.file.string(), "--headless", "--keys", "CX"});
    EXPECT_EQ(keys.status, 2);
    EXPECT_EQ(keys.err, "tetherorb-maptool: --keys takes the command letters B, Q, C, R, L, P and Z, not 'X'\n");
    auto frames = app_test::RunProgram(TETHERORB_MAPTOOL, {"--headless", "--frames", "0"});
    EXPECT_EQ(frames.status, 2);
    EXPECT_EQ(frames.err, "tetherorb-maptool: --frames must be a whole number of at least 1\n");

    // Status 1 stands for a map that cannot be used, status 2 above for a command line that cannot
    // be used.
    const auto missing = copy.folder.Path() / "none.asset";
    auto none = app_test::RunProgram(TETHERORB_MAPTOOL, {"--map", missing.string(), "--headless"});
    EXPECT_EQ(none.status, 1);
    // rfind from position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(none.err.rfind("tetherorb-maptool: cannot edit " + missing.string() + ": cannot read", 0), 0u)
        << none.err;
    // The temporary stream closes at the end of this statement, so the tool finds the new text
    // complete. It is valid JSON with an empty list, which gets past reading and parsing.
    std::ofstream(copy.file) << R"({"mapGropData": []})";
    auto refused = app_test::RunProgram(TETHERORB_MAPTOOL, {"--map", copy.file.string(), "--headless"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the map data has no groups"), std::string::npos) << refused.err;

    auto help = app_test::RunProgram(TETHERORB_MAPTOOL, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--map", "--keys", "--screenshot", "--headless"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}
