// tetherorb-assetgen's command line, run as a process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRun.h"

// The whole of stdout and stderr is compared, so one extra byte fails the test. Help puts the text
// on stdout and leaves stderr empty, while a refused command line puts the same text on stderr.
TEST(AssetgenCommandLine, HelpAnswersWithTheUsageAndStatus0AndAnythingElseIsStatus2) {
    const std::string usage =
        "usage: tetherorb-assetgen --out DIR [--map-data]   (DIR is normally assets/Tetherorb;\n"
        "       --map-data also writes MapData.asset, replacing the authored map data)\n";
    for (const char* help : {"--help", "-h"}) {
        app_test::ProgramResult r = app_test::RunProgram(TETHERORB_ASSETGEN, {help});
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out, usage) << help;
        EXPECT_EQ(r.err, "") << help;
    }
    // The first element names its type because the list's element type is deduced from it alone;
    // the other braces convert to it.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{}, {"--out"}, {"--nope", "x"}, {"--out", "x", "--nope"}}) {
        app_test::ProgramResult r = app_test::RunProgram(TETHERORB_ASSETGEN, bad);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, usage);
    }
}
