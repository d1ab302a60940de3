// The game's sounds go through the scene's sound player: a seeded bot run takes pickups and plays the
// chime on the player's channels; the same run with the sound switched off plays nothing. Throws, catches
// and the boost's bed have sounds of their own.
#include <gtest/gtest.h>

#include "base/AudioMgr.h"
#include "base/MAudioSource.h"
#include "support/GameHarness.h"

namespace {

bool Playing(const std::string& path);

TEST(Sound, PickupsPlayThroughTheSoundPlayerUnlessTheSoundIsOff) {
    for (bool off : {false, true}) {
        test_support::GameHarnessOptions options;
        options.autoplay = true;
        options.assets = true;
        if (off) options.savedInts = {{OrbitraGameMgr::SVAEVOLOUMKEY, 1}};
        test_support::GameHarness game(options);
        // A chime's channel goes back to the pool when it ends (the throws and catches take it), so the
        // chime is looked for after every frame.
        int framesHeard = 0;
        for (int frame = 0; frame < 900; ++frame) {
            game.Step();
            framesHeard += Playing(OrbitraGameMgr::EatPowerAudio);
        }
        auto* audio = engine::FindObjectOfType<NXBasic::Common::AudioMgr>();
        ASSERT_NE(audio, nullptr);
        if (off) {
            EXPECT_EQ(framesHeard, 0);
            EXPECT_EQ(audio->GetAllAS(OrbitraGameMgr::EatPowerAudio), nullptr);
        } else {
            EXPECT_GT(framesHeard, 0);
            EXPECT_TRUE(audio->GetAC(OrbitraGameMgr::EatPowerAudio).IsValid()) << "the chime did not load";
        }
    }
}

bool Playing(const std::string& path) {
    auto* audio = engine::FindObjectOfType<NXBasic::Common::AudioMgr>();
    const auto* channels = audio ? audio->GetAllAS(path) : nullptr;
    if (!channels) return false;
    for (const auto* channel : *channels)
        if (channel->IsPlay()) return true;
    return false;
}

TEST(Sound, TheThrowAndTheCatchEachPlayTheirOwnSound) {
    test_support::GameHarnessOptions options;
    options.assets = true;
    test_support::GameHarness game(options);
    game.Arm();
    EXPECT_FALSE(Playing(OrbitraGameMgr::ThrowAudio));
    game.Press();
    game.Step();
    EXPECT_TRUE(Playing(OrbitraGameMgr::ThrowAudio));
    EXPECT_FALSE(Playing(OrbitraGameMgr::CatchAudio));
    ASSERT_TRUE(game.ball().isWait); // the line travels
    for (int frame = 0; frame < 120 && game.ball().isWait; ++frame)
        game.Step();
    ASSERT_FALSE(game.ball().isWait);
    EXPECT_TRUE(Playing(OrbitraGameMgr::CatchAudio));
}

// The boost's bed is a short loop: it plays for as long as the boost runs, however long, and stops with
// the boost's fade.
TEST(Sound, TheBoostBedPlaysUnderTheWholeBoostAndFadesOutWithIt) {
    test_support::GameHarnessOptions options;
    options.assets = true;
    test_support::GameHarness game(options);
    OrbitraGameMgr& mgr = game.mgr();
    game.Arm();
    game.Press();
    game.StepSeconds(0.3f);
    mgr.subPoints = mgr.maxSkillPoints / 260; // a boost of about a second at four times the drain
    mgr.curSkillPoints = mgr.maxSkillPoints;
    mgr.UpdateSkillPoints();
    ASSERT_TRUE(mgr.isCanUseSkill);
    game.StepSeconds(0.8f); // twice the clip's length
    EXPECT_TRUE(mgr.isCanUseSkill);
    EXPECT_TRUE(Playing(OrbitraGameMgr::ChongCi));
    game.StepSeconds(0.4f);
    ASSERT_FALSE(mgr.isCanUseSkill);
    game.StepSeconds(1.2f); // the stop's one-second fade
    EXPECT_FALSE(Playing(OrbitraGameMgr::ChongCi));
}

} // namespace
