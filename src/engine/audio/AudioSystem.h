// The engine system of sound: it decodes each sound asset once, shares the clip among every AudioClip of
// it, and frees the clip once the asset handles it was asked for through have all been released.
//
// A clip is freed on the first look after its last handle goes (AudioClip::IsValid, a source's isPlaying)
// and at the latest at the end of that frame; its voices stop with it. Playing goes through the engine's
// audio backend (engine.audio()), so headless runs keep the same timing on NullAudio.
//
// Installed with engine.AddSystem<AudioSystem>(); reached with AudioSystem::Get(). Main thread only.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Asset;
class AssetHandle;
class AudioBackend;

namespace internal {
struct ClipRecord;
}

class AudioSystem final : public EngineSystem {
public:
    // On the running engine's audio backend.
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The running engine's system; a set-up fault (logic_error) when it is not installed.
    static AudioSystem& Get();

    AudioBackend& backend() const { return backend_; }

    // The clip of the asset behind the handle (see AudioClip::FromAsset).
    AudioClip ClipOf(const AssetHandle& handle);
    // Clips decoded and not yet freed.
    size_t clipCount() const { return clips_.size(); }

    // True while the record's clip is live; frees it once its handles have all been released.
    bool Refresh(internal::ClipRecord& record);

    void EndOfFrame() override;
    void Shutdown() override;

private:
    void Free(internal::ClipRecord& record);

    AudioBackend& backend_;
    std::unordered_map<const Asset*, std::shared_ptr<internal::ClipRecord>> clips_;
};

} // namespace engine
