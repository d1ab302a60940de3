/*
 * Lets the bot play whole sessions from a seed and compares their logged lines, so a repeated seed
 * must repeat the runs exactly.
 */
#include <gtest/gtest.h>

#include "support/GameHarness.h"

namespace {

struct Played {
    std::vector<std::string> lines;
    double meanPillars = 0;
};

Played Autoplay(uint32_t seed, int frames) {
    test_support::GameHarnessOptions options;
    options.seed = seed;
    options.autoplay = true;
    test_support::GameHarness game(options);
    game.Step(frames);
    Played out{game.lines, 0};
    for (const RunSummary& r : game.runs)
        out.meanPillars += r.pillars;
    // With no finished run the mean stays 0 instead of dividing by zero.
    if (!game.runs.empty()) out.meanPillars /= static_cast<double>(game.runs.size());
    return out;
}

TEST(Autoplay, TheSameSeedGivesTheSameRunsAndTheBotPassesDozensOfPillars) {
    Played first = Autoplay(1, 20000), second = Autoplay(1, 20000);
    // Keeps the comparison below from passing on empty logs.
    ASSERT_GE(first.lines.size(), 2u);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_NE(first.lines, Autoplay(2, 20000).lines);
    EXPECT_GE(first.meanPillars, 24.0);
}

} // namespace
