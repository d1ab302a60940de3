/*
 * Answers questions about a clip from a record shared with AudioSystem. Validity is asked of the
 * system each time, so even a simple query can free a clip whose handles are gone.
 */
#include "engine/audio/AudioClip.h"

#include "engine/assets/AssetHandle.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/internal/ClipRecord.h"

namespace engine {

AudioClip AudioClip::FromAsset(const AssetHandle& handle) {
    if (!handle) return {};
    return AudioSystem::Get().ClipOf(handle);
}

bool AudioClip::IsValid() const {
    // A freed record has a null system, which ends the check there.
    return record_ != nullptr && record_->system != nullptr && record_->system->Refresh(*record_);
}

const std::string& AudioClip::name() const {
    static const std::string kNone;
    return record_ != nullptr ? record_->name : kNone;
}

float AudioClip::length() const {
    return IsValid() ? static_cast<float>(record_->length) : 0.0f;
}

AudioClipId AudioClip::id() const {
    return IsValid() ? record_->id : AudioClipId{};
}

} // namespace engine
