/*
 * Maps each asset to one shared ClipRecord, which also holds the handles it was asked for through.
 * ClipOf adds a handle to a live record or decodes a new one; Refresh drops dead handles and calls
 * Free when none remain. Refresh leaves the map alone, so a freed record stays listed until ClipOf
 * or EndOfFrame erases it.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/audio/internal/ClipRecord.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(Engine::Require().audio()) {}

AudioSystem::~AudioSystem() {
    // Does nothing more if Shutdown already ran, as the map is then empty.
    Shutdown();
}

AudioSystem& AudioSystem::Get() {
    return Engine::Require().System<AudioSystem>();
}

AudioClip AudioSystem::ClipOf(const AssetHandle& handle) {
    const Asset* asset = handle.Get();
    if (asset == nullptr) return {};
    if (auto it = clips_.find(asset); it != clips_.end()) {
        // While one of its handles is live the record is this asset's, not a freed one's at the same address.
        if (Refresh(*it->second)) {
            it->second->handles.push_back(handle);
            return AudioClip(it->second);
        }
        // The stale entry has to go, since emplace below would not replace it.
        clips_.erase(it);
    }
    std::string error;
    AudioClipInfo info = backend_.LoadClip(asset->Bytes(), asset->Path(), error);
    if (!info.id) {
        Debug::LogError("AudioClip: " + error + " (file '" + asset->File().string() +
                        "'); it plays as silence");
        return {};
    }
    auto record = std::make_shared<internal::ClipRecord>(
        internal::ClipRecord{asset->Path(), info.lengthSeconds, info.id, asset, {handle}, this});
    clips_.emplace(asset, record);
    return AudioClip(std::move(record));
}

bool AudioSystem::Refresh(internal::ClipRecord& record) {
    // Already freed, so the backend's clip must not be released a second time.
    if (record.system == nullptr) return false;
    std::erase_if(record.handles, [](const AssetHandle& h) { return !h.IsValid(); });
    if (!record.handles.empty()) return true;
    Free(record);
    return false;
}

void AudioSystem::Free(internal::ClipRecord& record) {
    backend_.ReleaseClip(record.id);
    record.id = {};
    record.length = 0.0;
    record.asset = nullptr;
    record.handles.clear();
    // AudioClip copies may outlive this system; the null pointer makes them invalid without a call
    // into it.
    record.system = nullptr;
}

void AudioSystem::EndOfFrame() {
    std::erase_if(clips_, [&](const auto& entry) { return !Refresh(*entry.second); });
}

void AudioSystem::Shutdown() {
    for (auto& [asset, record] : clips_)
        if (record->system != nullptr) Free(*record);
    clips_.clear();
}

} // namespace engine
