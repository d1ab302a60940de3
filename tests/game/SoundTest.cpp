// The game's sounds go through the scene's sound player: a seeded bot run takes pickups and plays the
// chime on the player's channels; the same run with the sound switched off plays nothing.
#include <gtest/gtest.h>

#include "base/AudioMgr.h"
#include "support/GameHarness.h"

namespace {

TEST(Sound, PickupsPlayThroughTheSoundPlayerUnlessTheSoundIsOff) {
    for (bool off : {false, true}) {
        test_support::GameHarnessOptions options;
        options.autoplay = true;
        options.assets = true;
        if (off) options.savedInts = {{OrbitraGameMgr::SVAEVOLOUMKEY, 1}};
        test_support::GameHarness game(options);
        game.Step(900);
        auto* audio = engine::FindObjectOfType<NXBasic::Common::AudioMgr>();
        ASSERT_NE(audio, nullptr);
        const auto* channels = audio->GetAllAS(OrbitraGameMgr::EatPowerAudio);
        if (off) {
            EXPECT_EQ(channels, nullptr);
        } else {
            ASSERT_NE(channels, nullptr);
            EXPECT_FALSE(channels->empty());
            EXPECT_TRUE(audio->GetAC(OrbitraGameMgr::EatPowerAudio).IsValid()) << "the chime did not load";
        }
    }
}

} // namespace
