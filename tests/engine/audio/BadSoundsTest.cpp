// Sound files that are missing or not sounds, on both backends: an error naming the asset, then silence.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "TestSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Engine.h"
#include "support/LogCapture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Any name other than "sdl_mixer" leaves the engine's default backends in place.
engine::EngineBackends Backends(const std::string& audio) {
    engine::EngineBackends backends;
    if (audio == "sdl_mixer") {
        // Set before Open, since SDL reads the variable when it opens the audio. The dummy driver
        // needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backends.audio = engine::SdlMixerAudio::Open();
    }
    return backends;
}

class BadSounds : public ::testing::TestWithParam<std::string> {
protected:
    BadSounds() { engine_.AddSystem<engine::AudioSystem>(); }

    // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already be
    // used in an initializer.
    engine::Engine engine_{{.clock = engine::ClockMode::Manual}, Backends(GetParam())};
    audio_test::SoundAssets assets_;
};

TEST_P(BadSounds, AMissingOrBrokenFileLogsOneErrorNamingTheAssetAndPlaysSilence) {
    // Stops the test if the engine runs on another backend than the one asked for, which would
    // make the rest prove nothing about it.
    ASSERT_EQ(engine_.audio().name(), GetParam());
    std::string wav = audio_test::ToneWav(0.5);
    struct Case {
        const char* path;
        std::optional<std::string> bytes; // none: no file
    };
    // The tagged case needs its length of 14 because of the zero bytes. Its literal is split
    // before "abcd" because those letters are hex digits and would be read as part of the \x04
    // escape.
    const Case cases[] = {
        {"Assets/Tetherorb/Res/Music/missing.mp3", std::nullopt},
        {"Assets/Tetherorb/Res/Music/empty.wav", std::string()},
        {"Assets/Tetherorb/Res/Music/text.mp3", std::string("this is a text file, not a sound")},
        {"Assets/Tetherorb/Res/Music/header.wav", wav.substr(0, 30)},
        {"Assets/Tetherorb/Res/Music/tagged.mp3", std::string("ID3\x03\0\0\0\0\0\x04"
                                                              "abcd",
                                                              14) +
                                                      "no frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.bytes) assets_.Write(c.path, *c.bytes);
        // Starts after the file is written, so the single error counted comes from loading.
        test_support::LogCapture log;
        AudioClip clip = assets_.Load(c.path);
        EXPECT_FALSE(clip.IsValid());
        auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.path), std::string::npos) << errors[0];

        AudioSource& source = engine::GameObject::Create("Speaker").AddComponent<AudioSource>();
        source.SetClip(clip);
        source.Play();
        source.PlayOneShot(clip);
        EXPECT_FALSE(source.isPlaying());
    }
    // Failed loads leave no clip behind in the system.
    EXPECT_EQ(engine::AudioSystem::Get().clipCount(), 0u);
}

// Each value is also the name the backend reports, which the first check of the test relies on.
INSTANTIATE_TEST_SUITE_P(OnEachBackend, BadSounds, ::testing::Values("null", "sdl_mixer"));

} // namespace
