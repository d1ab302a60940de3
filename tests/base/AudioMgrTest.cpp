// The audio manager through a headless engine: null audio voices that play for their clip's length on the
// game clock, tweens for the fades, and sound files in an assets folder of the test's own.
#include "base/AudioMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/MAudioSource.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"
#include "support/SoundFiles.h"
#include "../bench/AllocationCounter.h" // counts this program's allocations

using NXBasic::Common::AudioMgr;
using NXBasic::Common::MAudioSource;
using PlayType = AudioMgr::PlayType;
using AudioType = AudioMgr::AudioType;

namespace {

const std::string kClick = "Assets/Tetherorb/Res/Music/click.wav"; // 0.5 s
const std::string kPick = "Assets/Tetherorb/Res/Music/pick.wav";   // 0.5 s
const std::string kLong = "Assets/Tetherorb/Res/Music/long.wav";   // 1 s

class AudioMgrTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the manager already exists when the
    // two systems are added and the files are written. That order works because the manager loads
    // nothing until a clip is asked for.
    AudioMgrTest() {
        engine.AddSystem<engine::AudioSystem>();
        engine.AddSystem<engine::TweenManager>();
        folder.Write(kClick, test_support::ToneWav(0.5));
        folder.Write(kPick, test_support::ToneWav(0.5));
        folder.Write(kLong, test_support::ToneWav(1.0));
        engine.RunFrame(); // the first frame moves no clock
    }

    // Frames of 1/60 s: sounds, fades and the end of frame all move on.
    void Seconds(double seconds) {
        // Rounded rather than truncated, so that a product landing a hair under a whole number
        // does not lose a frame: 0.6 s is 36 frames and 0.75 s is 45.
        for (long i = std::lround(seconds * 60); i > 0; --i)
            engine.RunFrame();
    }
    // Plain pointers let a test compare channels by identity. The manager keeps owning them, so a
    // copy taken here goes stale once ClearNoUse or DestroyAll drops a channel.
    static std::vector<MAudioSource*> Channels(const AudioMgr& mgr) {
        std::vector<MAudioSource*> out;
        for (const auto& channel : mgr.Channels())
            out.push_back(channel.get());
        return out;
    }
    // Asks the loader and not the manager, so the count can still be read after a manager has been
    // destroyed.
    int References(const std::string& path) const { return loader->ReferenceCount(path); }

    // The loader outlives the engine, as the game's loader outlives its scenes.
    test_support::AssetsFolder folder;
    std::unique_ptr<engine::AssetBundleLoader> loader = engine::AssetBundleLoader::Create("Tetherorb");
    engine::Engine engine{{.clock = engine::ClockMode::Fixed}};
    // Only a reference: the manager lives on a game object of the engine. It is declared last
    // because it needs both the loader and the engine to exist.
    AudioMgr& audio = AudioMgr::Create(loader.get());
};

} // namespace

TEST_F(AudioMgrTest, ChannelsArePooledAndTheFirstSilentOneIsReused) {
    EXPECT_EQ(audio.gameObject().name(), "AudioMgr");
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    ASSERT_EQ(audio.Channels().size(), 2u) << "two plays at once take two channels";
    auto [first, second] = std::pair(audio.Channels()[0].get(), audio.Channels()[1].get());
    EXPECT_TRUE(first->IsPlay() && second->IsPlay());
    EXPECT_EQ(*audio.GetAllAS(kClick), (std::vector<MAudioSource*>{first, second}));

    // Both clicks last 0.5 s, so after 0.6 s both channels are silent and the next play has a real
    // choice between them.
    Seconds(0.6);
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    EXPECT_EQ(Channels(audio), (std::vector<MAudioSource*>{first, second}));
    EXPECT_TRUE(first->IsPlay()) << "the first silent channel in creation order";
    EXPECT_FALSE(second->IsPlay());
    // The reused channel is taken off its clip's list and added again at the end, so the list
    // follows the order of plays while Channels() keeps the order of creation.
    EXPECT_EQ(*audio.GetAllAS(kClick), (std::vector<MAudioSource*>{second, first}));

    // One-shots choose as NoLimit does: the silent second channel, then a new one.
    audio.Play(kPick, false, PlayType::OnShot, AudioType::effect);
    // The one-shot before this took the silent second channel, so now both are busy and a third
    // has to be made. That first one-shot also moved the second channel from the click's list to
    // the pick's, which leaves only the first under the click.
    audio.Play(kPick, false, PlayType::OnShot, AudioType::effect);
    ASSERT_EQ(audio.Channels().size(), 3u);
    for (MAudioSource* channel : Channels(audio))
        EXPECT_TRUE(channel->IsPlay());
    EXPECT_EQ(*audio.GetAllAS(kClick), (std::vector<MAudioSource*>{first}));
    // Each channel brings one AudioSource component on the manager's own object, so the two counts
    // must agree.
    EXPECT_EQ(audio.gameObject().GetComponents<engine::AudioSource>().size(), 3u);
}

TEST_F(AudioMgrTest, OnlyOneRestartsTheChannelOfItsClip) {
    audio.Play(kLong, false, PlayType::OnlyOne, AudioType::back);
    Seconds(0.5);
    audio.Play(kLong, false, PlayType::OnlyOne, AudioType::back);
    ASSERT_EQ(audio.Channels().size(), 1u);
    MAudioSource* channel = audio.Channels()[0].get();
    // The clip lasts 1 s. Without a restart it would have ended 0.25 s ago; restarted at 0.5 s, it
    // is only 0.75 s in.
    Seconds(0.75); // 1.25 s after the first start
    EXPECT_TRUE(channel->IsPlay()) << "restarted from the beginning";
    // Now 1.05 s after the restart, just past the clip's length, which shows that the second play
    // did not loop or queue another run.
    Seconds(0.3);
    EXPECT_FALSE(channel->IsPlay());
}

TEST_F(AudioMgrTest, AClipIsReleasedWhenItsLastChannelGoesToAnotherClip) {
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    // This copy of the handle is kept to tell later whether the same loaded clip is still in use,
    // and whether it has become invalid. Holding it takes no reference: the count below is still
    // 1.
    engine::AudioClip click = audio.GetAC(kClick);
    EXPECT_EQ(References(kClick), 1);
    Seconds(0.6);
    // The click's only channel is handed out again for the click itself. Its list may run empty
    // for a moment on the way, and that must not release the clip, or the handle compared below
    // would no longer match.
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    EXPECT_EQ(audio.Channels().size(), 1u);
    EXPECT_EQ(References(kClick), 1);
    EXPECT_TRUE(audio.GetAC(kClick) == click) << "taken again for the same clip, the clip stays loaded";

    Seconds(0.6);
    // Here the same channel goes to another clip, so nothing is left playing or listing the click
    // and its single reference is given back.
    audio.Play(kPick, false, PlayType::NoLimit, AudioType::effect);
    EXPECT_EQ(audio.Channels().size(), 1u);
    EXPECT_EQ(References(kClick), 0);
    EXPECT_FALSE(click.IsValid());
    EXPECT_EQ(References(kPick), 1);

    // ClearNoUse drops the silent channels with their sources and the clips only they used.
    audio.Play(kLong, false, PlayType::NoLimit, AudioType::back);
    // The pick was still playing when the long clip started, so there are two channels. After 0.6
    // s the 0.5 s pick is over and the 1 s clip is not, which leaves exactly one channel for
    // ClearNoUse to drop.
    Seconds(0.6);
    audio.ClearNoUse();
    ASSERT_EQ(audio.Channels().size(), 1u);
    EXPECT_EQ(audio.Channels()[0]->clipName, kLong);
    EXPECT_EQ(References(kPick), 0);
    EXPECT_EQ(References(kLong), 1);
    // A dropped source component goes at the end of the frame, so the components can only be
    // counted after one more frame.
    engine.RunFrame();
    EXPECT_EQ(audio.gameObject().GetComponents<engine::AudioSource>().size(), 1u);
}

TEST_F(AudioMgrTest, AClipKeptLoadedStaysLoadedWhateverItsChannelsDo) {
    ASSERT_TRUE(audio.KeepLoaded(kClick));
    EXPECT_EQ(References(kClick), 1) << "loaded at once";
    const engine::AudioClip click = audio.GetAC(kClick);
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    Seconds(0.6);
    audio.Play(kPick, false, PlayType::NoLimit, AudioType::effect); // takes the click's channel
    ASSERT_EQ(audio.Channels().size(), 1u);
    EXPECT_EQ(References(kClick), 1);
    EXPECT_TRUE(click.IsValid());
    // Lets the pick end, so that ClearNoUse finds the only channel silent and drops it. From there
    // the click has no channel at all and is held by KeepLoaded alone.
    Seconds(0.6);
    audio.ClearNoUse();
    EXPECT_EQ(References(kClick), 1) << "not even ClearNoUse lets it go";
    EXPECT_EQ(References(kPick), 0) << "a clip not kept goes as before";

    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    EXPECT_TRUE(audio.GetAC(kClick) == click) << "played again from the clip it kept, not loaded again";
    EXPECT_EQ(References(kClick), 1);
    EXPECT_TRUE(audio.KeepLoaded(kClick)) << "asking twice takes no second reference";
    EXPECT_EQ(References(kClick), 1);

    EXPECT_FALSE(audio.KeepLoaded("Assets/Tetherorb/Res/Music/missing.wav"));
    audio.DestroyAll();
    EXPECT_EQ(References(kClick), 0) << "released when the manager goes";
}

TEST_F(AudioMgrTest, ReservedChannelsPlayThatManySoundsAtOnceOffTheHeapAndOneMoreGetsAChannelOfItsOwn) {
    // Room for the fade's tween is made before counting starts, because Stop runs inside the
    // counted stretch and must not allocate either.
    engine.FindSystem<engine::TweenManager>()->Reserve(4, 4); // the loop's fade
    ASSERT_TRUE(audio.KeepLoaded(kClick));
    ASSERT_TRUE(audio.KeepLoaded(kLong));
    audio.ReserveChannels(3);
    ASSERT_EQ(audio.Channels().size(), 3u);
    for (int round = 0; round < 3; ++round) {
        // Only the three plays and the stop lie between the two readings. The Channels helper
        // builds a vector, so it is called after the second reading.
        const uint64_t before = bench_support::AllocationCountThisThread();
        audio.Play(kLong, true, PlayType::OnlyOne, AudioType::back);
        audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
        audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
        audio.Stop(kLong, 0.5f);
        EXPECT_EQ(bench_support::AllocationCountThisThread() - before, 0u) << "round " << round;
        EXPECT_EQ(audio.Channels().size(), 3u);
        // Stop has only begun the fade, so the loop still counts as playing and all three channels
        // are busy at once.
        for (const MAudioSource* channel : Channels(audio))
            EXPECT_TRUE(channel->IsPlay()) << "round " << round;
        // 0.6 s outlasts both the 0.5 s clicks and the 0.5 s fade. Every channel is silent again,
        // so each round starts from the same state and must manage with the same three channels.
        Seconds(0.6); // the clicks end and the loop fades out
        for (const MAudioSource* channel : Channels(audio))
            EXPECT_FALSE(channel->IsPlay()) << "round " << round;
    }
    audio.Play(kLong, true, PlayType::OnlyOne, AudioType::back);
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    // The three reserved channels are busy and this clip was not kept loaded, so the play has to
    // load it and make a channel. The new channel goes to the end, which is why index 3 is checked
    // below.
    audio.Play(kPick, false, PlayType::NoLimit, AudioType::effect);
    ASSERT_EQ(audio.Channels().size(), 4u) << "past the room a channel is made, as before";
    for (const MAudioSource* channel : Channels(audio))
        EXPECT_TRUE(channel->IsPlay()) << "no sound was cut for another";
    EXPECT_EQ(audio.Channels()[3]->clipName, kPick);
}

TEST_F(AudioMgrTest, AKeptClipsFirstPlaysListTheirChannelsInRoomMadeWhenItWasKept) {
    ASSERT_TRUE(audio.KeepLoaded(kClick));
    EXPECT_EQ(audio.GetAllAS(kClick), nullptr) << "not played yet";
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    // Points at the manager's own list and not at a copy, so the later plays show through it.
    const std::vector<NXBasic::Common::MAudioSource*>* listed = audio.GetAllAS(kClick);
    ASSERT_NE(listed, nullptr);
    EXPECT_GE(listed->capacity(), 3u) << "the first play listed its channel in a list without room";
    // A vector that outgrows its capacity moves its elements. The same address after two more
    // plays therefore proves that the room was there from the start.
    const auto* storage = listed->data();
    for (int i = 0; i < 2; ++i) // overlapping plays, each on a channel of its own
        audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    ASSERT_EQ(audio.GetAllAS(kClick), listed);
    EXPECT_EQ(listed->size(), 3u);
    EXPECT_EQ(listed->data(), storage) << "the plays grew the list";
    audio.Play(kPick, false, PlayType::NoLimit, AudioType::effect);
    ASSERT_NE(audio.GetAllAS(kPick), nullptr) << "a clip not kept is listed as before";
    EXPECT_EQ(audio.GetAllAS(kPick)->size(), 1u);
}

TEST_F(AudioMgrTest, EveryClipIsReleasedWhenTheManagerGoes) {
    for (bool destroyAll : {true, false}) {
        SCOPED_TRACE(destroyAll ? "DestroyAll" : "the manager's object destroyed with its scene");
        // A second manager beside the fixture's, which plays nothing in this test, so every
        // reference counted below belongs to this one.
        AudioMgr& mgr = AudioMgr::Create(loader.get());
        mgr.SetVoice(AudioType::back, 0.5f);
        mgr.Play(kLong, true, PlayType::NoLimit, AudioType::back);
        mgr.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
        // Leaves a fade running on purpose: the manager goes away while a tween is still working
        // on one of its sources.
        mgr.Stop(kLong, 1.0f);
        if (destroyAll) {
            mgr.DestroyAll();
            // Reading the manager after DestroyAll is allowed here because its object stays until
            // the end of the frame. After the RunFrame below, mgr must not be touched.
            EXPECT_EQ(mgr.GetAllAS(kLong), nullptr);
            EXPECT_FLOAT_EQ(mgr.GetVoice(AudioType::back), 1.0f) << "volumes are forgotten too";
            EXPECT_EQ(References(kLong), 0) << "at once";
        } else {
            engine::Destroy(&mgr.gameObject());
        }
        engine.RunFrame(); // the object goes at the end of the frame
        EXPECT_EQ(References(kLong), 0);
        EXPECT_EQ(References(kClick), 0);
        Seconds(1.5); // the fade's end would touch a freed source
        EXPECT_EQ(engine::TweenManager::Get().ActiveCount(), 0);
    }
    // Both extra managers had the same object name, so finding the fixture's own object shows that
    // neither was left behind.
    EXPECT_EQ(engine::GameObject::Find("AudioMgr"), &audio.gameObject());
}

TEST_F(AudioMgrTest, StopFadesAPlayingChannelToSilenceThenStopsIt) {
    audio.Play(kLong, true, PlayType::NoLimit, AudioType::back);
    MAudioSource* channel = audio.Channels()[0].get();
    Seconds(2.0);
    ASSERT_TRUE(channel->IsPlay()) << "a looping clip plays past its length";
    audio.Stop(kLong, 1.0f);
    Seconds(0.5);
    // Only the bounds are checked halfway, so the test does not depend on the shape of the fade.
    float halfway = channel->mAS->volume();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    EXPECT_TRUE(channel->IsPlay());
    // 1.05 s since the stop, just past the 1 s fade.
    Seconds(0.55);
    EXPECT_FALSE(channel->IsPlay());
    EXPECT_FLOAT_EQ(channel->mAS->volume(), 0.0f);
    EXPECT_EQ(*audio.GetAllAS(kLong), (std::vector<MAudioSource*>{channel}))
        << "stopped channels stay listed";

    audio.Stop(kLong, 1.0f); // nothing plays: nothing to fade
    audio.Stop("Assets/Tetherorb/Res/Music/never.wav", 1.0f);
    EXPECT_EQ(engine::TweenManager::Get().ActiveCount(), 0);
    audio.Play(kLong, false, PlayType::OnlyOne, AudioType::back);
    EXPECT_FLOAT_EQ(channel->mAS->volume(), 1.0f) << "handed out again, it takes its kind's volume";
}

TEST_F(AudioMgrTest, AFadeEndsWhenItsChannelIsHandedOutAgain) {
    // Each case reaches the same channel by another route. With OnlyOne the 1 s clip is still
    // playing at 0.6 s and is restarted; with NoLimit the 0.5 s click has ended, so its silent
    // channel is picked although the fade on it has 0.4 s to go.
    struct Case {
        const char* name;
        std::string stopped;
        PlayType first;
    };
    const Case cases[] = {
        {"played again on its channel while the fade runs", kLong, PlayType::OnlyOne},
        {"the faded clip ended and its silent channel went to another", kClick, PlayType::NoLimit},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AudioMgr& mgr = AudioMgr::Create(loader.get());
        mgr.Play(k.stopped, false, k.first, AudioType::back);
        mgr.Stop(k.stopped, 1.0f);
        Seconds(0.6);
        mgr.Play(kLong, false, k.first, AudioType::back);
        ASSERT_EQ(mgr.Channels().size(), 1u);
        MAudioSource* channel = mgr.Channels()[0].get();
        // 1.2 s after the stop, a surviving fade would have ended at 1 s and silenced the channel.
        // The new play is only 0.6 s into its 1 s clip, so it must still be heard at full volume.
        Seconds(0.6); // past the end of the fade
        EXPECT_TRUE(channel->IsPlay());
        EXPECT_FLOAT_EQ(channel->mAS->volume(), 1.0f);
        mgr.DestroyAll();
    }
}

TEST_F(AudioMgrTest, VolumesAreKeptPerKind) {
    EXPECT_FLOAT_EQ(audio.GetVoice(AudioType::effect), 1.0f);
    audio.Play(kLong, true, PlayType::NoLimit, AudioType::back);
    audio.Play(kLong, true, PlayType::NoLimit, AudioType::effect);
    audio.Play(kClick, false, PlayType::NoLimit, AudioType::effect);
    // Ends the click but not the two loops, which gives the three situations checked next: a
    // playing channel of another kind, a playing one of this kind and a silent one of this kind.
    Seconds(0.6);
    audio.SetVoice(AudioType::effect, 0.25f);
    std::vector<MAudioSource*> channels = Channels(audio);
    EXPECT_FLOAT_EQ(channels[0]->mAS->volume(), 1.0f) << "another kind";
    EXPECT_FLOAT_EQ(channels[1]->mAS->volume(), 0.25f) << "playing: at once";
    EXPECT_FLOAT_EQ(channels[2]->mAS->volume(), 1.0f) << "silent: when handed out";
    audio.Play(kPick, false, PlayType::NoLimit, AudioType::effect);
    EXPECT_EQ(channels[2]->clipName, kPick);
    EXPECT_FLOAT_EQ(channels[2]->mAS->volume(), 0.25f);
}

TEST_F(AudioMgrTest, AClipThatCannotBeLoadedIsReportedAndTriedAgainNextTime) {
    const std::string missing = "Assets/Tetherorb/Res/Music/late.wav";
    const std::string text = "Assets/Tetherorb/Res/Music/notes.wav";
    NXBasic::Common::LogHelper::Init(); // the channels switched on, as at start-up
    // Resets the log channels in a destructor, so that it also happens when an ASSERT leaves the
    // test early.
    struct ChannelsOff {
        ~ChannelsOff() { NXBasic::Common::XDebug::ResetChannels(); }
    } off;
    test_support::LogCapture log;
    audio.Play(missing, false, PlayType::NoLimit, AudioType::effect);
    ASSERT_FALSE(log.Errors().empty()); // the loader's own error first
    EXPECT_EQ(log.Errors().back(), "[NoName]no audio:" + missing) << "on the default channel";
    EXPECT_TRUE(audio.Channels().empty());
    EXPECT_EQ(audio.GetAllAS(missing), nullptr);

    // The same path now holds a sound. The play must succeed, so the earlier failure may not have
    // been remembered.
    folder.Write(missing, test_support::ToneWav(0.5));
    audio.Play(missing, false, PlayType::NoLimit, AudioType::effect);
    ASSERT_EQ(audio.Channels().size(), 1u);
    EXPECT_TRUE(audio.Channels()[0]->IsPlay());

    folder.Write(text, "not a sound");
    // Unlike the missing file, this one exists and fails only as a sound, so a reference taken on
    // the way must be given back.
    EXPECT_FALSE(audio.GetAC(text));
    EXPECT_EQ(References(text), 0) << "nothing is kept of a file that is not a sound";
}
