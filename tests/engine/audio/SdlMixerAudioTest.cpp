// The SDL_mixer backend on SDL's dummy driver: a real mixer running at a sound card's pace, with no card.
#include "engine/audio/SdlMixerAudio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "TestSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "support/LogCapture.h"

namespace {

using audio_test::SoundAssets;
using engine::AudioBackend;
using engine::AudioSource;
using engine::AudioSystem;
using engine::SdlMixerAudio;
using namespace std::chrono_literals;

constexpr const char* kTone = "Assets/Tetherorb/Res/Music/tone.wav";
constexpr const char* kClick = "Assets/Tetherorb/Res/Music/click.mp3";

std::span<const std::byte> Bytes(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

// Waits as a frame loop would, until the condition holds or a generous time has passed.
template <typename F> bool WaitFor(F condition, std::chrono::milliseconds limit = 5000ms) {
    auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The loudest sample of what the mixer sends to the device, counted in the mixer's own buffers so that a
// busy machine only makes it slower.
class MixMeter {
public:
    MixMeter() { Mix_SetPostMix(&MixMeter::Measure, this); }
    ~MixMeter() { Mix_SetPostMix(nullptr, nullptr); }
    // Once the buffers mixed before a change have gone by.
    int PeakOverTheNextBuffers() {
        WaitForBuffers(4);
        peak_ = 0;
        WaitForBuffers(6);
        return peak_;
    }

private:
    void WaitForBuffers(int count) {
        int target = buffers_ + count;
        EXPECT_TRUE(WaitFor([&] { return buffers_ >= target; })) << "the mixer stopped mixing";
    }
    static void Measure(void* self, Uint8* stream, int length) {
        auto* meter = static_cast<MixMeter*>(self);
        int peak = 0;
        for (int i = 0; i + 1 < length; i += 2) {
            int16_t sample;
            std::memcpy(&sample, stream + i, 2);
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        // This buffer's peak only: a reset meanwhile is not undone.
        int seen = meter->peak_;
        while (peak > seen && !meter->peak_.compare_exchange_weak(seen, peak)) {
        }
        ++meter->buffers_;
    }
    std::atomic<int> peak_{0};
    std::atomic<int> buffers_{0};
};

TEST(SdlMixerFallback, WithoutASoundDeviceTheMixerRunsOnTheDummyDriverAndSaysSoOnce) {
    AudioDriver driver("no-such-sound-device");
    test_support::LogCapture log;
    std::unique_ptr<AudioBackend> audio = SdlMixerAudio::Open();
    ASSERT_EQ(audio->name(), "sdl_mixer");
    EXPECT_EQ(static_cast<SdlMixerAudio&>(*audio).driver(), "dummy");
    auto lines = log.Texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no sound device (Audio target 'no-such-sound-device' not available)"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("dummy audio driver"), std::string::npos);

    std::string error;
    auto clip = audio->LoadClip(Bytes(audio_test::ToneWav(0.2)), "tone.wav", error);
    ASSERT_TRUE(clip.id) << error;
    EXPECT_TRUE(audio->IsPlaying(audio->Play(clip.id, 1.0f, false)));
}

class SdlMixer : public ::testing::Test {
protected:
    AudioDriver driver_{"dummy"};
    std::unique_ptr<AudioBackend> backend_ = SdlMixerAudio::Open({.voices = 2});
    SdlMixerAudio& audio_ = static_cast<SdlMixerAudio&>(*backend_);
};

TEST_F(SdlMixer, WavAndMp3ClipsPlayForTheirLength) {
    struct Case {
        const char* label;
        std::string bytes;
        double minLength, maxLength;
    };
    for (const Case& c : {Case{"tone.wav", audio_test::ToneWav(0.3), 0.29, 0.31},
                          Case{"click.mp3", audio_test::ToneMp3(0.3), 0.3, 0.45}}) {
        SCOPED_TRACE(c.label);
        std::string error;
        auto clip = audio_.LoadClip(Bytes(c.bytes), c.label, error);
        ASSERT_TRUE(clip.id) << error;
        EXPECT_GE(clip.lengthSeconds, c.minLength);
        EXPECT_LE(clip.lengthSeconds, c.maxLength);
        auto started = std::chrono::steady_clock::now();
        auto voice = audio_.Play(clip.id, 1.0f, false);
        EXPECT_TRUE(audio_.IsPlaying(voice));
        ASSERT_TRUE(WaitFor([&] { return !audio_.IsPlaying(voice); }));
        // The dummy device consumes sound at the pace of a real one.
        EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                  0.8 * c.minLength);
    }
}

TEST_F(SdlMixer, EveryChannelBusyAddsChannelsSoSoundsNeverCutEachOff) {
    std::string error;
    auto clip = audio_.LoadClip(Bytes(audio_test::ToneWav(2.0)), "tone.wav", error);
    std::vector<engine::AudioVoiceId> voices;
    for (int i = 0; i < 5; ++i)
        voices.push_back(audio_.Play(clip.id, 0.2f, false));
    for (auto v : voices)
        EXPECT_TRUE(audio_.IsPlaying(v));
    EXPECT_EQ(Mix_Playing(-1), 5);
    int channels = audio_.channelCount();
    EXPECT_GE(channels, 5);

    // A stopped voice frees its channel for the next sound, and stays stopped.
    audio_.Stop(voices[1]);
    auto next = audio_.Play(clip.id, 0.2f, false);
    EXPECT_FALSE(audio_.IsPlaying(voices[1]));
    EXPECT_TRUE(audio_.IsPlaying(next));
    EXPECT_EQ(audio_.channelCount(), channels);

    // Pausing keeps a voice and its channel; releasing the clip ends them all.
    audio_.SetPaused(next, true);
    EXPECT_TRUE(audio_.IsPlaying(next));
    audio_.ReleaseClip(clip.id);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(audio_.IsPlaying(next));
    EXPECT_FALSE(audio_.Play(clip.id, 1.0f, false));
}

// The real mixer; the other backends are the null ones.
engine::EngineBackends MixerBackends() {
    engine::EngineBackends backends;
    backends.audio = SdlMixerAudio::Open();
    return backends;
}

class MixerSources : public ::testing::Test {
protected:
    MixerSources() {
        engine_.AddSystem<AudioSystem>();
        assets_.Write(kTone, audio_test::ToneWav(1.0, 0.5));
        assets_.Write(kClick, audio_test::ToneMp3(0.5));
    }
    AudioSource& Source(const char* path) {
        AudioSource& source = engine::GameObject::Create("Speaker").AddComponent<AudioSource>();
        source.SetClip(assets_.Load(path));
        source.SetLoop(true);
        return source;
    }

    AudioDriver driver_{"dummy"};
    engine::Engine engine_{{.clock = engine::ClockMode::Manual}, MixerBackends()};
    SoundAssets assets_;
};

TEST_F(MixerSources, VolumeMuteAndPauseShapeWhatTheMixerSends) {
    MixMeter meter;
    AudioSource& source = Source(kTone);
    source.Play();
    int full = meter.PeakOverTheNextBuffers();
    EXPECT_GT(full, 12000); // the tone peaks at half of full scale
    source.SetVolume(0.5f);
    EXPECT_NEAR(meter.PeakOverTheNextBuffers(), full / 2, full / 10);
    source.SetMute(true);
    EXPECT_EQ(meter.PeakOverTheNextBuffers(), 0);
    EXPECT_TRUE(source.isPlaying());
    source.SetMute(false);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(meter.PeakOverTheNextBuffers(), 0);
    source.UnPause();
    EXPECT_NEAR(meter.PeakOverTheNextBuffers(), full / 2, full / 10);
    // A one-shot at a quarter of the source's volume on its own.
    source.Stop();
    source.SetVolume(1.0f);
    source.PlayOneShot(source.clip(), 0.25f);
    EXPECT_NEAR(meter.PeakOverTheNextBuffers(), full / 4, full / 10);
}

TEST_F(MixerSources, ADestroyedSourceAndAReleasedClipFallSilent) {
    AudioSource& tone = Source(kTone);
    AudioSource& click = Source(kClick);
    tone.Play();
    click.Play();
    EXPECT_TRUE(click.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 2);

    engine_.Destroy(tone.gameObject());
    engine_.RunFrame();
    EXPECT_EQ(Mix_Playing(-1), 1);

    // Freed at the end of the frame, whether or not anyone looks at the source.
    assets_.Release(kClick);
    engine_.RunFrame();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(click.isPlaying());
    EXPECT_EQ(AudioSystem::Get().clipCount(), 1u); // the tone's asset is still loaded
}

} // namespace
