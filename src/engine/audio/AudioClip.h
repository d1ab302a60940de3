// A sound asset, decoded: what an audio source plays.
//
// An AudioClip is a cheap value; copies name the same clip. It comes from an asset handle
// (FromAsset: loader.LoadAsset("Assets/Tetherorb/Res/Music/click.mp3")), is decoded once however many
// handles ask for it, and stays valid while one of the handles it was asked through is live: releasing
// the last one frees the sound and stops whatever still plays it. A file that is not a sound gives an
// empty clip and an error naming the asset; an empty clip plays silence.
#pragma once

#include <memory>
#include <string>

#include "engine/core/AudioBackend.h"

namespace engine {

class AssetHandle;

namespace internal {
struct ClipRecord;
}

class AudioClip {
public:
    AudioClip() = default;

    // The clip of the handle's asset. Call it once per handle that you keep: each call records its
    // handle, and the clip lives until every recorded handle is released. An empty handle gives an empty
    // clip (the loader has logged why it is empty).
    static AudioClip FromAsset(const AssetHandle& handle);

    // False for an empty clip and once its handles have all been released.
    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }

    // The asset's logical path; kept after the clip was freed, "" for an empty clip.
    const std::string& name() const;
    // Seconds of sound; 0 once freed.
    float length() const;
    // The backend's clip; empty once freed.
    AudioClipId id() const;

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.record_ == b.record_; }

private:
    friend class AudioSystem;
    explicit AudioClip(std::shared_ptr<internal::ClipRecord> record) : record_(std::move(record)) {}

    std::shared_ptr<internal::ClipRecord> record_;
};

} // namespace engine
