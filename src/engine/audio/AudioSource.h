// A component that plays clips: one clip of its own (Play, looping or not) and any number of one-shots
// over it (PlayOneShot), all at the source's volume.
//
// Sound goes through the engine's audio backend, so a headless run (NullAudio) answers isPlaying exactly
// as the sound card would: true until the clip's length has passed on the game clock. A paused source is
// not playing, and resumes where it was. Disabling or destroying the source stops its sound; enabling it
// plays its clip when playOnAwake is set (as it is by default). A clip whose asset has been released stops
// and plays no more.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioBackend;

class AudioSource final : public Component {
public:
    const AudioClip& clip() const { return clip_; }
    // Another clip stops the one playing.
    void SetClip(AudioClip clip);
    // Read when Play starts the clip.
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // 0 to 1; applies at once, to one-shots too.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Silences the source without changing its volume.
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // The clip or a one-shot is sounding (not paused, not ended, not stopped).
    bool isPlaying() const;

    // Starts the clip from its beginning, restarting it if it plays. One-shots go on.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays the clip once over whatever the source plays, at volume x volumeScale.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    // Room for this many sounds at once (the clip and its one-shots): playing them grows no list.
    void ReserveVoices(size_t voices) { voices_.reserve(voices); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        AudioVoiceId id;
        AudioClip clip;
        float scale = 1.0f;
        bool oneShot = false;
        bool paused = false;
    };
    AudioBackend& Backend() const;
    bool Live(const Voice& voice) const;
    bool CanPlay(const char* operation) const;
    void Start(const AudioClip& clip, float scale, bool loop, bool oneShot);
    void StopMain();
    float Loudness(const Voice& voice) const { return mute_ ? 0.0f : volume_ * voice.scale; }

    AudioClip clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool playOnAwake_ = true;
    std::vector<Voice> voices_;
};

} // namespace engine
