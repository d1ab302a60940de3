// The room the scene makes when it is built for what play does at its first times: the sounds of play all
// sounding at once, and the level effect's routine started on the ball.
#include <gtest/gtest.h>

#include <string>

#include "base/AudioMgr.h"
#include "base/MAudioSource.h"
#include "engine/core/Engine.h"
#include "game/PillarItem.h"
#include "support/GameHarness.h"
#include "../bench/AllocationCounter.h" // counts this program's allocations

namespace {

using bench_support::AllocationCountThisThread;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(PlayRoom, TheSoundsOfPlayAllAtOnceAndTwoLevelEffectsTakeNothingFromTheHeap) {
    if (kSanitized) GTEST_SKIP() << "recycled blocks go to the heap under AddressSanitizer";
    test_support::GameHarnessOptions options;
    options.assets = true;
    test_support::GameHarness game(options);
    OrbitraGameMgr& mgr = game.mgr();
    // playSound is called below as a function, so an empty one has to end the test here.
    ASSERT_TRUE(mgr.playSound);
    const std::string* const sounds[] = {&OrbitraGameMgr::DieAudio,      &OrbitraGameMgr::EatPowerAudio,
                                         &OrbitraGameMgr::GetGold,       &OrbitraGameMgr::GuangPinPoSui,
                                         &OrbitraGameMgr::ClickBtnAudio};
    // The counter keeps running, so only differences count. Reading it after the harness is built
    // leaves the building out.
    uint64_t before = AllocationCountThisThread();
    mgr.playSound(OrbitraGameMgr::ChongCi, GameSoundKind::Background);
    for (const std::string* path : sounds)
        mgr.playSound(*path, GameSoundKind::Effect);
    // One background sound and the five effects in the list make the six.
    EXPECT_EQ(AllocationCountThisThread() - before, 0u) << "six sounds at once";
    // EatPowerAudio is still sounding, and this seventh sound starts after the measured stretch,
    // so it may allocate. It must add a channel, not restart one: 6 + 1 = 7 playing.
    mgr.playSound(OrbitraGameMgr::EatPowerAudio, GameSoundKind::Effect);
    auto* audio = engine::FindObjectOfType<NXBasic::Common::AudioMgr>();
    ASSERT_NE(audio, nullptr);
    size_t playing = 0;
    for (const auto& channel : audio->Channels())
        playing += channel->IsPlay() ? 1 : 0;
    EXPECT_EQ(playing, 7u) << "a sound past the room still plays, on a channel made for it";

    engine::GameObject* effect = game.ball().huangEffect.Get();
    ASSERT_NE(effect, nullptr);
    // Done before the second reading, so that switching the object on is not counted. It also
    // gives the final check something to see change.
    effect->SetActive(true);
    before = AllocationCountThisThread();
    // Both routines wait on the same object, so each may switch it off.
    for (int i = 0; i < 2; ++i)
        game.ball().StartCoroutine(PillarItem::HideLevelEffect(engine::Ref<engine::GameObject>(effect)));
    EXPECT_EQ(AllocationCountThisThread() - before, 0u) << "two level effects waiting at once";
    // Runs 0.2 seconds past the three-second wait.
    game.StepSeconds(3.2f);
    EXPECT_FALSE(effect->activeSelf()) << "the effect went out after its three seconds";
}

} // namespace
