/*
 * Checks that haptic patterns are counted when no rumble device is present, and that debug lines
 * go to the log and, on request, to the console. Both tests capture standard error beside the log,
 * so each destination is judged separately.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

using engine::HapticPattern;
using engine::Haptics;

TEST(Haptics, WithoutARumbleDeviceEveryPatternIsCountedAndOneLineGoesToTheLogOnly) {
    ASSERT_FALSE(Haptics::HasRumbleDevice());
    Haptics::ResetCounts();
    test_support::LogCapture log;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        Haptics::Play(HapticPattern::LightImpact);
    Haptics::Play(HapticPattern::Failure);
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Haptics::PlayCount(HapticPattern::LightImpact), 3u);
    EXPECT_EQ(Haptics::PlayCount(HapticPattern::Failure), 1u);
    // Four plays give one line, and it names the light impact because that pattern was played
    // first.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Haptics: no rumble device; the light impact pattern and "
                                                     "every later one are counted, not felt"}));
    EXPECT_EQ(console, "");
}

TEST(Debug, ADebugLineReachesTheLogAndTheConsoleOnlyWhenAskedFor) {
    test_support::LogCapture log;
    for (bool shown : {false, true}) {
        engine::Debug::SetConsoleDebug(shown);
        testing::internal::CaptureStderr();
        engine::Debug::LogDebug("detail");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), shown ? "detail\n" : "") << shown;
    }
    // The console setting outlives this test, so it is switched off again.
    engine::Debug::SetConsoleDebug(false);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"detail", "detail"}));
}
