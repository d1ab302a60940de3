// What the engine needs of a sound device: clips decoded once, and voices that play them. The SDL_mixer
// backend plays through the sound card (or SDL's dummy driver when there is none); the null backend
// (NullBackends.h) plays nothing but keeps time, so a voice is "playing" for its clip's length on the game
// clock (unscaled, as a sound card ignores the time scale) and code that waits for a sound to end behaves
// the same headless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct AudioClipId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(AudioClipId, AudioClipId) = default;
};

struct AudioVoiceId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(AudioVoiceId, AudioVoiceId) = default;
};

struct AudioClipInfo {
    AudioClipId id;
    double lengthSeconds = 0.0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;

    // Decodes a clip from the bytes of a sound file; an empty id with the reason in `error` when the bytes
    // are not a sound this backend reads. `label` names the clip in messages.
    virtual AudioClipInfo LoadClip(std::span<const std::byte> data, std::string_view label,
                                   std::string& error) = 0;
    // Stops its voices and frees the clip.
    virtual void ReleaseClip(AudioClipId clip) = 0;

    // Starts a voice; an empty id when the clip is unknown.
    virtual AudioVoiceId Play(AudioClipId clip, float volume, bool loop) = 0;
    virtual void Stop(AudioVoiceId voice) = 0;
    virtual void SetPaused(AudioVoiceId voice, bool paused) = 0;
    virtual void SetVolume(AudioVoiceId voice, float volume) = 0;
    // True until the clip has played to its end (never for a looping voice) or the voice was stopped; a
    // paused voice is still playing.
    virtual bool IsPlaying(AudioVoiceId voice) const = 0;
};

} // namespace engine
