/*
 * Checks how refusals are logged: at most a set number of lines in a burst, then a count of what
 * was left out, and request targets cut and escaped before they are shown. Time comes from a
 * variable the test advances, so nothing sleeps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RefusalLog.h"

using namespace tetherorb::services;

namespace {

TEST(RefusalLog, RepeatedRefusalsAreCountedInsteadOfLoggedOneByOne) {
    std::vector<std::string> lines;
    RefusalLog::Clock::time_point now{};
    RefusalLog log([&](const std::string& line) { lines.push_back(line); }, 3, [&] { return now; });
    // The ten refusals fall at 0 to 90 ms, close enough together to share one allowance of three
    // lines.
    for (int i = 0; i < 10; ++i) {
        log.Refused("refused " + std::to_string(i));
        now += std::chrono::milliseconds(10);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "refused 2");
    now += std::chrono::seconds(1);
    log.Refused("refused later");
    // The late refusal adds two lines: first the summary, 10 - 3 = 7 left out, then its own text.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "7 more refused request(s) were not logged");
    EXPECT_EQ(lines[4], "refused later");
    now += std::chrono::seconds(2);
    log.Refused("quiet again");
    ASSERT_EQ(lines.size(), 6u) << "no summary when nothing was left out";
}

TEST(RefusalLog, ALoggedTargetIsCutAndItsUnprintableBytesEscaped) {
    EXPECT_EQ(RefusalLog::Printable("/nowhere"), "/nowhere");
    // Seven bytes go in. The backslash is escaped too, as \x5C, so an escape in the log cannot be
    // confused with the same characters in a target.
    EXPECT_EQ(RefusalLog::Printable(std::string("/a\nb\x1b\\\xff", 7)), "/a\\x0Ab\\x1B\\x5C\\xFF");
    std::string huge = "/" + std::string(7900, 'x');
    std::string shown = RefusalLog::Printable(huge);
    EXPECT_LT(shown.size(), 160u);
    EXPECT_EQ(shown.substr(0, RefusalLog::kTargetBytes), huge.substr(0, RefusalLog::kTargetBytes));
    // The full length, 1 + 7900 bytes, is still told although the text is cut.
    EXPECT_NE(shown.find("(7901 bytes)"), std::string::npos) << shown;
}

} // namespace
