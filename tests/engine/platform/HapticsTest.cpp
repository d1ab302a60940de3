/*
 * Checks haptic feedback on a machine without a rumble device: playing a pattern raises its own
 * counter each time but logs it only the first time.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

using engine::HapticPattern;
using engine::Haptics;

TEST(Haptics, WithoutARumbleDeviceEachPatternIsCountedAndLoggedOnce) {
    // The expectations hold only without a device, so the test stops here if one is present.
    ASSERT_FALSE(Haptics::HasRumbleDevice());
    Haptics::ResetCounts();
    test_support::LogCapture log;
    for (int i = 0; i < 3; ++i)
        Haptics::Play(HapticPattern::LightImpact);
    Haptics::Play(HapticPattern::Failure);
    EXPECT_EQ(Haptics::PlayCount(HapticPattern::LightImpact), 3u);
    EXPECT_EQ(Haptics::PlayCount(HapticPattern::Failure), 1u);
    auto texts = log.Texts();
    // Three plays of the light impact must leave exactly one log line, even though the counter
    // reads 3.
    EXPECT_EQ(std::count_if(
                  texts.begin(), texts.end(),
                  [](const std::string& t) { return t.find("light impact pattern") != std::string::npos; }),
              1);
    EXPECT_TRUE(log.HasPart("failure pattern"));
}
