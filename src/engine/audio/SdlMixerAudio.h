// The sound device through SDL_mixer: clips decoded once into memory (WAV, and MP3 through mpg123), each
// voice on a mixer channel of its own. Channels are reused once their sound has ended, and their number
// grows when every one is busy, so sounds never cut each other off.
//
// Open() never fails the game: with no sound device it plays through SDL's dummy driver (the mixer runs at
// the device's pace, nothing is heard) and says so in one line; if even that cannot open, the headless
// NullAudio keeps the timing. SDL_mixer has one device per process, so only one backend is open at a time.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// How the device is opened; the defaults suit the game.
struct MixerSettings {
    int frequency = 44100; // Hz
    int channels = 2;      // output channels: 2 is stereo
    int bufferFrames = 1024;
    int voices = 16; // mixer channels to start with; doubled whenever all are busy
};

class SdlMixerAudio final : public AudioBackend {
public:
    // The mixer on the sound device, or on SDL's dummy driver without one, or NullAudio if neither opens.
    static std::unique_ptr<AudioBackend> Open(const MixerSettings& settings = {});
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    std::string_view name() const override { return "sdl_mixer"; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& driver() const { return driver_; }
    // Mixer channels allocated so far.
    int channelCount() const { return static_cast<int>(channels_.size()); }

    AudioClipInfo LoadClip(std::span<const std::byte> data, std::string_view label,
                           std::string& error) override;
    void ReleaseClip(AudioClipId clip) override;
    AudioVoiceId Play(AudioClipId clip, float volume, bool loop) override;
    void Stop(AudioVoiceId voice) override;
    void SetPaused(AudioVoiceId voice, bool paused) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    bool IsPlaying(AudioVoiceId voice) const override;

private:
    SdlMixerAudio(std::string driver, int voices);
    static void CloseDevice();

    struct Channel {
        uint32_t voice = 0; // the voice on it, 0 when free
        uint32_t clip = 0;
    };
    // The channel the voice still holds, or -1 once it ended or was stopped.
    int ChannelOf(AudioVoiceId voice) const;
    int FreeChannel();
    void Halt(int channel);

    std::string driver_;
    double bytesPerSecond_ = 0.0; // of the decoded sound, in the device's format
    std::unordered_map<uint32_t, Mix_Chunk*> clips_;
    std::vector<Channel> channels_;
    std::unordered_map<uint32_t, int> voices_; // voice to channel
    uint32_t nextClip_ = 1;
    uint32_t nextVoice_ = 1;
};

} // namespace engine
