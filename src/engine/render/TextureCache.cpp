#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

TextureCache::TextureCache() : placeholder_(Texture::Placeholder()) {}

std::shared_ptr<Texture> TextureCache::Decode(std::span<const std::byte> bytes, std::string name,
                                              std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        error = IMG_GetError();
        if (error.empty()) error = "not a picture";
        return nullptr;
    }
    // ABGR8888 is R, G, B, A in memory order on little-endian machines; RGBA32 names that on any machine.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return std::make_shared<Texture>(std::move(name), w, h, std::move(pixels));
}

bool TextureCache::AnyValid(const Entry& entry) {
    return std::any_of(entry.references.begin(), entry.references.end(),
                       [](const AssetHandle& h) { return h.IsValid(); });
}

TextureRef TextureCache::Load(AssetBundleLoader& loader, std::string_view path) {
    AssetHandle handle = loader.LoadAsset(path);
    if (!handle) {
        Debug::LogError("Picture '" + std::string(path) + "' could not be loaded: drawing the placeholder");
        return {handle, placeholder_, true};
    }
    const Asset* asset = handle.Get();
    auto it = entries_.find(asset);
    if (it != entries_.end() && !AnyValid(it->second)) {
        it->second.texture->Unload();
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        std::string error;
        std::shared_ptr<Texture> texture = Decode(handle.Bytes(), std::string(path), error);
        if (!texture) {
            Debug::LogError("Picture '" + std::string(path) + "' is not a PNG or JPEG picture (" + error +
                            "): drawing the placeholder");
            return {handle, placeholder_, true};
        }
        Engine* engine = Engine::Current();
        if (!engine || !engine->display().drawable()) texture->DropPendingPixels();
        it = entries_.emplace(asset, Entry{std::move(texture), {}}).first;
    }
    it->second.references.push_back(handle);
    return {handle, it->second.texture, false};
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        std::erase_if(it->second.references, [](const AssetHandle& h) { return !h.IsValid(); });
        if (it->second.references.empty()) {
            it->second.texture->Unload();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
