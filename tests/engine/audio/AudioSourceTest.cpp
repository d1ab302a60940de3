// Audio sources on the headless backend: what they play is timed by the game clock alone.
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "TestSounds.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "support/LogCapture.h"

namespace {

using audio_test::SoundAssets;
using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::ClockMode;
using engine::Engine;
using engine::GameObject;

constexpr const char* kClick = "Assets/Tetherorb/Res/Music/click.wav"; // 0.5 s
constexpr const char* kLong = "Assets/Tetherorb/Res/Music/long.wav";   // 1 s
constexpr const char* kBoost = "Assets/Tetherorb/Res/Music/boost.mp3"; // 1 s and the encoder's padding

class HeadlessAudio : public ::testing::Test {
protected:
    // The audio system is added before any test creates a source. The sounds are generated and
    // written here, so their lengths are known to the tests.
    HeadlessAudio() {
        engine_.AddSystem<AudioSystem>();
        assets_.Write(kClick, audio_test::ToneWav(0.5));
        assets_.Write(kLong, audio_test::ToneWav(1.0));
        assets_.Write(kBoost, audio_test::ToneMp3(1.0));
    }

    // The game object owns the component, so a reference is returned. Without a path the source
    // has no clip and the helper loads nothing.
    AudioSource& Source(const char* clip = nullptr) {
        AudioSource& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
        if (clip) source.SetClip(assets_.Load(clip));
        return source;
    }
    void Advance(double seconds) { engine_.clock().Advance(seconds); }

    // With a manual clock, time moves by the steps a test makes, so no test has to wait for a
    // sound.
    Engine engine_{{.clock = ClockMode::Manual}};
    SoundAssets assets_;
};

TEST_F(HeadlessAudio, ThePlayingFlagFollowsTheClipLengthOnTheGameClock) {
    for (const char* path : {kClick, kBoost}) {
        SCOPED_TRACE(path);
        AudioSource& source = Source(path);
        float length = source.clip().length();
        // Comparing the pointers is enough, as the loop runs over these very constants. The
        // tolerance leaves room for the padding of the MP3.
        EXPECT_NEAR(length, path == kClick ? 0.5 : 1.05, 0.1);
        EXPECT_FALSE(source.isPlaying());
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        // Checks 0.01 s on either side of the end: for a clip of 0.5 s, at 0.49 and at 0.51.
        Advance(length - 0.01);
        EXPECT_TRUE(source.isPlaying());
        Advance(0.02);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_F(HeadlessAudio, ASoundKeepsItsPaceWhileGameTimeIsFrozen) {
    AudioSource& source = Source(kClick);
    // With a time scale of 0 scaled game time stands still, yet the 0.5 s clip has ended after a
    // step of 0.6 s, so sounds follow unscaled time.
    engine::Time::SetTimeScale(0.0f);
    source.Play();
    Advance(0.6);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(HeadlessAudio, PlayRestartsTheClipAndOneShotsOverlapEverything) {
    AudioSource& source = Source(kClick);
    source.Play();
    Advance(0.3);
    source.Play(); // from the beginning again: ends at 0.8
    // Now at 0.7 s: without the restart the clip would have ended at 0.5. The next step reaches
    // 0.81, just past the new end.
    Advance(0.4);
    EXPECT_TRUE(source.isPlaying());
    Advance(0.11);
    EXPECT_FALSE(source.isPlaying());

    // A long one-shot, then a short one and the clip over it: neither cuts the long one short.
    source.PlayOneShot(assets_.Load(kLong), 0.5f);
    // Counted from the long one-shot, the clip and the short one-shot start at 0.1 and end at 0.6.
    // At 0.8 the long one is all that still plays, and at 1.01 it is over too.
    Advance(0.1);
    source.PlayOneShot(source.clip());
    source.Play();
    Advance(0.7);
    EXPECT_TRUE(source.isPlaying());
    Advance(0.21);
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    source.PlayOneShot(source.clip());
    // Stop ends the one-shots along with the clip.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(HeadlessAudio, ALoopingClipPlaysUntilStopped) {
    AudioSource& source = Source(kClick);
    source.SetLoop(true);
    source.Play();
    // Ten times the length of the clip.
    Advance(5.0);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // The flag is read when the clip starts.
    source.SetLoop(false);
    source.Play();
    Advance(0.51);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(HeadlessAudio, PauseHoldsTheClipAndItsOneShotsWhereTheyWere) {
    AudioSource& source = Source(kClick);
    source.Play();
    source.PlayOneShot(assets_.Load(kLong));
    // The clip has 0.3 s left and the one-shot 0.8 s. The pause of 3 s is longer than both, so
    // they would be over if their time went on.
    Advance(0.2);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    Advance(3.0);
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Advance(0.79); // the one-shot had 0.8 s left
    EXPECT_TRUE(source.isPlaying());
    Advance(0.02);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(HeadlessAudio, AClipIsDecodedOnceAndFreedWithTheLastHandleEvenWhilePlaying) {
    engine::AssetBundleLoader& loader = assets_.loader();
    engine::AssetHandle first = loader.LoadAsset(kClick);
    engine::AssetHandle second = loader.LoadAsset(kClick);
    AudioClip clip = AudioClip::FromAsset(first);
    EXPECT_EQ(AudioClip::FromAsset(second), clip);
    EXPECT_EQ(AudioSystem::Get().clipCount(), 1u);

    // Created without a path, so that the two handles above are the only references to the asset.
    AudioSource& source = Source();
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
    loader.Release(first);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(clip.IsValid());

    // The last reference goes while the clip is looping. Playing does not keep an asset alive, so
    // the source falls silent at once.
    loader.Release(second);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(clip.IsValid());
    EXPECT_EQ(clip.name(), kClick);
    // The clip is invalid from the release on, but the count of clips is checked after a frame has
    // run, which is when the system has dropped it.
    engine_.RunFrame();
    EXPECT_EQ(AudioSystem::Get().clipCount(), 0u);
    source.Play();
    EXPECT_FALSE(source.isPlaying());

    // Loaded again, the asset is decoded anew.
    AudioClip again = assets_.Load(kClick);
    // Same path, but a different clip: the old one stays invalid and does not turn into the new
    // one.
    EXPECT_NE(again, clip);
    source.SetClip(again);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(HeadlessAudio, ASourceThatIsDisabledFallsSilentAndPlaysOnAwakeWhenEnabled) {
    AudioSource& source = Source(kClick);
    source.SetLoop(true);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    {
        test_support::LogCapture log;
        source.Play();
        EXPECT_FALSE(source.isPlaying());
        EXPECT_TRUE(log.HasPart("AudioSource on 'Speaker': Play ignored"));
    }
    // Nobody calls Play here. The source starts because play on awake is on unless it is switched
    // off, as happens below.
    source.SetEnabled(true);
    EXPECT_TRUE(source.isPlaying());

    source.SetPlayOnAwake(false);
    // Deactivating the object silences the source just as disabling the component did. With play
    // on awake off, activating it again starts nothing.
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.gameObject().SetActive(true);
    EXPECT_FALSE(source.isPlaying());
}

} // namespace
