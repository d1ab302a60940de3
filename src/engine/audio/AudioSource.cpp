/*
 * Keeps a list of voices, at most one for the source's own clip and the rest one-shots, and passes
 * changes on to the backend. Play and PlayOneShot go through CanPlay and then Start, which adds
 * the voice. Ended voices stay listed until the next Start removes them, so isPlaying has to test
 * each one.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

AudioBackend& AudioSource::Backend() const {
    return gameObject().engine().audio();
}

bool AudioSource::Live(const Voice& voice) const {
    // A clip whose asset went stops its voices as it is freed.
    return voice.clip.IsValid() && Backend().IsPlaying(voice.id);
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    Debug::LogWarning("AudioSource on '" + name() + "': " + operation +
                      " ignored, the source is disabled or its object inactive");
    return false;
}

void AudioSource::SetClip(AudioClip clip) {
    // Setting the same clip again returns early and leaves it playing.
    if (clip == clip_) return;
    StopMain();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    for (const Voice& v : voices_)
        Backend().SetVolume(v.id, Loudness(v));
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    for (const Voice& v : voices_)
        Backend().SetVolume(v.id, Loudness(v));
}

bool AudioSource::isPlaying() const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return !v.paused && Live(v); });
}

void AudioSource::Start(const AudioClip& clip, float scale, bool loop, bool oneShot) {
    std::erase_if(voices_, [&](const Voice& v) { return !Live(v); });
    if (!clip.IsValid()) return;
    // The voice is built before it has an id because Loudness needs its scale: volume 0.5 and
    // scale 0.8 give 0.4, or 0 when muted. It is listed only if the backend returns an id.
    Voice voice{{}, clip, scale, oneShot, false};
    voice.id = Backend().Play(clip.id(), Loudness(voice), loop);
    if (voice.id) voices_.push_back(std::move(voice));
}

void AudioSource::StopMain() {
    if (voices_.empty()) return;
    AudioBackend& backend = Backend();
    // One-shots are kept, so restarting or changing the clip does not cut them off.
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.oneShot) return false;
        backend.Stop(v.id);
        return true;
    });
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    StopMain();
    Start(clip_, 1.0f, loop_, false);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    // A negative scale becomes 0, but there is no upper limit here: scale 2 at volume 0.25 plays
    // at 0.5.
    Start(clip, std::max(volumeScale, 0.0f), false, true);
}

void AudioSource::Stop() {
    if (voices_.empty()) return;
    AudioBackend& backend = Backend();
    for (const Voice& v : voices_)
        backend.Stop(v.id);
    voices_.clear();
}

void AudioSource::Pause() {
    // Affects just the voices listed now; a one-shot started afterwards sounds at once.
    for (Voice& v : voices_) {
        Backend().SetPaused(v.id, true);
        v.paused = true;
    }
}

void AudioSource::UnPause() {
    for (Voice& v : voices_) {
        Backend().SetPaused(v.id, false);
        v.paused = false;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_.IsValid()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace engine
