// Pictures from asset files (PNG and JPEG, decoded by SDL2_image), each decoded and uploaded once and kept
// while any asset reference to its file is held.
//
// Every Load() takes one reference on the asset through the caller's loader, exactly like LoadAsset; the
// caller releases it with the loader as it releases any asset. Loads of the same file share one Texture.
// Once every reference to a file has been released (one by one, ReleaseAll or the loader's Destroy), the
// next Sweep() (the render system runs it at the end of each frame) unloads the texture.
//
// A missing or unreadable picture gives the placeholder texture and a logged error naming the asset, and
// the game goes on. A truncated PNG is refused before any decoder reads it (engine/render/PngChunks.h). Without a drawable display only the picture's size is kept (a PNG's is read from its
// header, undecoded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/render/Texture.h"

namespace engine {

class Asset;
class AssetBundleLoader;

struct TextureRef {
    AssetHandle asset;                // the reference this load took; empty when the file was missing
    std::shared_ptr<Texture> texture; // never null: the placeholder when the picture could not be read
    bool placeholder = false;
};

class TextureCache {
public:
    TextureCache();

    TextureRef Load(AssetBundleLoader& loader, std::string_view path);
    // Decodes PNG or JPEG bytes; null with the decoder's reason in `error` (also for a truncated PNG).
    static std::shared_ptr<Texture> Decode(std::span<const std::byte> bytes, std::string name,
                                           std::string& error);

    void Sweep();
    // Files with a live texture.
    size_t size() const { return entries_.size(); }
    const std::shared_ptr<Texture>& placeholder() const { return placeholder_; }

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        std::vector<AssetHandle> references;
    };
    static bool AnyValid(const Entry& entry);

    std::map<const Asset*, Entry> entries_;
    // AssetHandle::ReleaseCount() at the last Sweep: while it reads the same, no reference has gone.
    uint64_t sweptAt_ = 0;
    bool swept_ = false;
    std::shared_ptr<Texture> placeholder_;
};

} // namespace engine
