// One clip decoded by the AudioSystem, shared by every AudioClip value of it. The backend's clip lives
// while one of the asset handles it was decoded through is live; the first look that finds them all
// released frees it (AudioSystem::Refresh), and from then on the record only keeps the name for messages.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/core/AudioBackend.h"

namespace engine {

class Asset;
class AudioSystem;

namespace internal {

struct ClipRecord {
    std::string name; // the asset's logical path
    double length = 0.0;
    AudioClipId id;                   // empty once freed
    const Asset* asset = nullptr;     // the key of the system's cache; never read through once freed
    std::vector<AssetHandle> handles; // the references the clip was asked for through
    AudioSystem* system = nullptr;    // null once freed: the record may outlive the system
};

} // namespace internal
} // namespace engine
