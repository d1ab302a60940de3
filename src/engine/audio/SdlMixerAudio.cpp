/*
 * Plays clips through SDL_mixer, one voice to a mixer channel. Open sets up the device, falling
 * back to SDL's dummy driver and then to NullAudio; LoadClip decodes a sound into a chunk, and
 * Play starts it on a channel. channels_ and voices_ point at each other: a slot names its voice
 * and clip, and voices_ leads from the voice to its slot. A sound that ends by itself leaves both
 * untouched until FreeChannel reuses the slot, so ChannelOf also asks the mixer whether it still
 * plays.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "engine/audio/internal/QuietAlsa.h"
#include "engine/core/Debug.h"
#include "engine/core/NullBackends.h"

namespace engine {

namespace {

// The mixer is global to the process, so one instance may hold it at a time. The NullAudio
// fallback leaves this false.
bool g_deviceOpen = false;

// SDL's audio subsystem and the mixer on it; the reason in `error` when either fails.
bool OpenDevice(const MixerSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, settings.channels, settings.bufferFrames) != 0) {
        error = Mix_GetError();
        // Undoes the successful init, so that the next attempt starts the subsystem anew and can
        // pick another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int MixVolume(float volume) {
    // Scales to the mixer's range of 0 to 128: 0.5 gives 64, and 1.6 is clamped first and gives
    // 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<AudioBackend> SdlMixerAudio::Open(const MixerSettings& settings) {
    if (g_deviceOpen)
        throw std::logic_error("SDL_mixer is already open: destroy the other SdlMixerAudio first");
    internal::QuietAlsa quiet;
    std::string deviceError;
    if (!OpenDevice(settings, deviceError)) {
        // The dummy driver is only ever chosen by name; the override beats an SDL_AUDIODRIVER that failed.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyError;
        bool dummy = OpenDevice(settings, dummyError);
        // Reset whether or not the dummy opened, so the override does not affect a later open.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!dummy) {
            Debug::LogWarning("no sound device (" + deviceError +
                              ") and SDL's dummy audio driver failed too (" + dummyError +
                              "): the game runs silent");
            return std::make_unique<NullAudio>();
        }
        Debug::LogWarning("no sound device (" + deviceError +
                          "): sound goes to SDL's dummy audio driver and is not heard");
    }
    g_deviceOpen = true;
    // Mix_Init returns the set of decoders that are ready, so the MP3 bit is tested by itself.
    // Without it the backend still opens.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        Debug::LogWarning(std::string("SDL_mixer has no MP3 decoder (") + Mix_GetError() +
                          "): MP3 clips will not load");
    const char* driver = SDL_GetCurrentAudioDriver();
    // At least one channel is asked for because FreeChannel grows by doubling, and zero would stay
    // zero. The driver name may be null, which a std::string cannot be built from.
    return std::unique_ptr<AudioBackend>(
        new SdlMixerAudio(driver ? driver : "", std::max(settings.voices, 1)));
}

SdlMixerAudio::SdlMixerAudio(std::string driver, int voices) : driver_(std::move(driver)) {
    int frequency = 0, outputs = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &outputs);
    // Uses the format the mixer reports: 44100 Hz, 2 outputs and 16 bits make 176400 bytes per
    // second, so a chunk of 88200 bytes lasts 0.5 seconds.
    bytesPerSecond_ = static_cast<double>(frequency) * outputs * (SDL_AUDIO_BITSIZE(format) / 8);
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(voices)));
}

SdlMixerAudio::~SdlMixerAudio() {
    // -1 halts all channels, so none is still mixing from a chunk when it is freed. The device
    // closes last.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : clips_)
        Mix_FreeChunk(chunk);
    CloseDevice();
}

void SdlMixerAudio::CloseDevice() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
}

AudioClipInfo SdlMixerAudio::LoadClip(std::span<const std::byte> data, std::string_view label,
                                      std::string& error) {
    // SDL takes the size as an int, so anything above INT_MAX is refused before the cast.
    if (data.empty() || data.size() > static_cast<size_t>(INT_MAX)) {
        error = std::string(label) + (data.empty() ? " is empty" : " is too large to be a sound");
        return {};
    }
    // The final 1 has the mixer close the SDL stream itself, on failure too. The chunk holds its
    // own decoded samples.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (chunk == nullptr) {
        error = std::string(label) + " is not a sound SDL_mixer can decode: " + Mix_GetError();
        return {};
    }
    if (chunk->alen == 0) {
        Mix_FreeChunk(chunk);
        error = std::string(label) + " decodes to no sound at all";
        return {};
    }
    AudioClipId id{nextClip_++};
    clips_[id.value] = chunk;
    return {id, bytesPerSecond_ > 0.0 ? chunk->alen / bytesPerSecond_ : 0.0};
}

void SdlMixerAudio::ReleaseClip(AudioClipId clip) {
    auto it = clips_.find(clip.value);
    if (it == clips_.end()) return;
    // Every channel that names this clip is halted first, since it would otherwise play from freed
    // memory.
    for (size_t channel = 0; channel < channels_.size(); ++channel)
        if (channels_[channel].clip == clip.value) Halt(static_cast<int>(channel));
    Mix_FreeChunk(it->second);
    clips_.erase(it);
}

int SdlMixerAudio::FreeChannel() {
    int count = channelCount();
    for (int channel = 0; channel < count; ++channel) {
        Channel& c = channels_[channel];
        if (c.voice == 0) return channel;
        // A paused sound still counts as playing here, so its channel is not taken. A finished one
        // gives up its slot, and its voice is forgotten.
        if (Mix_Playing(channel) == 0) {
            voices_.erase(c.voice);
            c = {};
            return channel;
        }
    }
    // With all 8 of 8 channels busy, the mixer is grown to 16 and channel 8, the first new one, is
    // returned.
    int grown = count * 2;
    if (Mix_AllocateChannels(grown) != grown) return -1;
    channels_.resize(static_cast<size_t>(grown));
    return count;
}

AudioVoiceId SdlMixerAudio::Play(AudioClipId clip, float volume, bool loop) {
    auto it = clips_.find(clip.value);
    if (it == clips_.end()) return {};
    int channel = FreeChannel();
    if (channel < 0) {
        Debug::LogWarning("SDL_mixer has no channel left for another sound: " + std::string(Mix_GetError()));
        return {};
    }
    // Set before the sound starts, so that it does not begin at the volume the channel had last.
    Mix_Volume(channel, MixVolume(volume));
    // The number counts repeats: -1 loops without end and 0 plays once.
    if (Mix_PlayChannel(channel, it->second, loop ? -1 : 0) < 0) {
        Debug::LogWarning(std::string("SDL_mixer could not start a sound: ") + Mix_GetError());
        return {};
    }
    // Recorded only after a successful start, so a failed one leaves the slot empty.
    AudioVoiceId voice{nextVoice_++};
    channels_[channel] = Channel{voice.value, clip.value};
    voices_[voice.value] = channel;
    return voice;
}

int SdlMixerAudio::ChannelOf(AudioVoiceId voice) const {
    auto it = voices_.find(voice.value);
    if (it == voices_.end() || channels_[it->second].voice != voice.value) return -1;
    return Mix_Playing(it->second) != 0 ? it->second : -1;
}

void SdlMixerAudio::Halt(int channel) {
    Mix_HaltChannel(channel);
    // The slot supplies the voice to erase, so it is cleared afterwards.
    voices_.erase(channels_[channel].voice);
    channels_[channel] = {};
}

void SdlMixerAudio::Stop(AudioVoiceId voice) {
    // Looks in voices_ directly, not through ChannelOf, so a voice that has already ended is
    // tidied away as well.
    auto it = voices_.find(voice.value);
    if (it != voices_.end()) Halt(it->second);
}

void SdlMixerAudio::SetPaused(AudioVoiceId voice, bool paused) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void SdlMixerAudio::SetVolume(AudioVoiceId voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlMixerAudio::IsPlaying(AudioVoiceId voice) const {
    return ChannelOf(voice) >= 0;
}

} // namespace engine
