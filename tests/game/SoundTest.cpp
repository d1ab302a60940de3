// The game's sounds go through the scene's sound player: a seeded bot run takes pickups and plays the
// chime on the player's channels; the same run with the sound switched off plays nothing. Throws, catches
// and the boost's bed have sounds of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AudioMgr.h"
#include "base/MAudioSource.h"
#include "engine/audio/AudioSource.h"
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

bool Playing(const std::string& path) {
    auto* audio = engine::FindObjectOfType<NXBasic::Common::AudioMgr>();
    const auto* channels = audio ? audio->GetAllAS(path) : nullptr;
    if (!channels) return false;
    for (const auto* channel : *channels)
        if (channel->IsPlay()) return true;
    return false;
}

// The throw and the catch ask for their own sounds, which the scene plays on a source of their own.
TEST(Sound, TheThrowAndTheCatchEachPlayTheirOwnSound) {
    test_support::GameHarnessOptions options;
    options.assets = true;
    test_support::GameHarness game(options);
    OrbitraGameMgr& mgr = game.mgr();
    std::vector<std::string> asked;
    auto play = mgr.playSound;
    ASSERT_TRUE(play);
    mgr.playSound = [&asked, play](const std::string& path, GameSoundKind kind) {
        asked.push_back(path);
        play(path, kind);
    };
    auto* source = engine::GameObject::Find("LineSounds")->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    game.Arm();
    game.Press();
    game.Step();
    EXPECT_EQ(asked, std::vector<std::string>{OrbitraGameMgr::ThrowAudio});
    EXPECT_TRUE(source->isPlaying());
    ASSERT_TRUE(game.ball().isWait); // the line travels
    for (int frame = 0; frame < 120 && game.ball().isWait; ++frame)
        game.Step();
    ASSERT_FALSE(game.ball().isWait);
    EXPECT_EQ(asked, (std::vector<std::string>{OrbitraGameMgr::ThrowAudio, OrbitraGameMgr::CatchAudio}));
    EXPECT_TRUE(source->isPlaying());
    // Neither takes a channel of the sound manager.
    auto* audio = engine::FindObjectOfType<NXBasic::Common::AudioMgr>();
    EXPECT_EQ(audio->GetAllAS(OrbitraGameMgr::ThrowAudio), nullptr);
    EXPECT_EQ(audio->GetAllAS(OrbitraGameMgr::CatchAudio), nullptr);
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

// The sounds of play stay loaded: a seeded bot run plays them over and over on the player's few channels,
// and each is still the clip loaded when the scene was built, with one reference, not loaded again.
TEST(Sound, TheSoundsOfPlayAreLoadedOnceForTheWholeRun) {
    test_support::GameHarnessOptions options;
    options.autoplay = true;
    options.assets = true;
    test_support::GameHarness game(options);
    auto* audio = engine::FindObjectOfType<NXBasic::Common::AudioMgr>();
    ASSERT_NE(audio, nullptr);
    const std::string sounds[] = {OrbitraGameMgr::EatPowerAudio, OrbitraGameMgr::DieAudio,
                                  OrbitraGameMgr::GuangPinPoSui, OrbitraGameMgr::ChongCi};
    std::vector<engine::AudioClip> clips;
    for (const std::string& path : sounds) {
        EXPECT_EQ(game.assets()->ReferenceCount(path), 1) << path << " loaded with the scene";
        clips.push_back(audio->GetAC(path));
    }
    for (int frames = 0; game.runs.size() < 2 && frames < 20000; frames += 100)
        game.Step(100); // deaths, pickups, passes and boosts
    ASSERT_GE(game.runs.size(), 2u);
    ASSERT_GT(game.runs[0].boosts + game.runs[1].boosts, 0);
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_TRUE(clips[i].IsValid()) << sounds[i];
        EXPECT_TRUE(audio->GetAC(sounds[i]) == clips[i]) << sounds[i] << " was loaded again";
        EXPECT_EQ(game.assets()->ReferenceCount(sounds[i]), 1) << sounds[i];
    }
    EXPECT_NE(audio->GetAllAS(OrbitraGameMgr::EatPowerAudio), nullptr) << "the run took pickups";
}

} // namespace
