#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/render/PngChunks.h"

namespace engine {

TextureCache::TextureCache() : placeholder_(Texture::Placeholder()) {}

namespace {

// The size in a PNG's header (the signature, then the IHDR chunk), read without decoding the picture.
bool PngSize(std::span<const std::byte> bytes, int& width, int& height) {
    static constexpr uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // 24 bytes are the 16 fixed ones plus two 4-byte numbers, so word(16) and word(20) stay inside
    // the data.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kStart, sizeof kStart) != 0) return false;
    // PNG numbers are stored high byte first: bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640.
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    const uint32_t w = word(16), h = word(20);
    constexpr uint32_t kLargest = 1u << 16;
    // On a refusal width and height stay untouched, and Load() falls back to Decode().
    if (w == 0 || h == 0 || w > kLargest || h > kLargest) return false;
    width = static_cast<int>(w), height = static_cast<int>(h);
    return true;
}

bool IsJpeg(std::span<const std::byte> bytes) {
    return bytes.size() >= 3 && bytes[0] == std::byte{0xFF} && bytes[1] == std::byte{0xD8} &&
           bytes[2] == std::byte{0xFF};
}

} // namespace

std::shared_ptr<Texture> TextureCache::Decode(std::span<const std::byte> bytes, std::string name,
                                              std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    // Only the two formats pictures come in reach SDL_image, each through its own reader: left to guess by
    // content, it would also parse SVG, TGA, XCF and the rest from an asset file.
    const bool png = IsPng(bytes);
    if (!png && !IsJpeg(bytes)) {
        error = "neither a PNG nor a JPEG file";
        return nullptr;
    }
    if (png && !PngChunksComplete(bytes)) {
        error = "a truncated PNG: its chunks run past the end of the file";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = nullptr;
    if (rw) {
        decoded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        SDL_RWclose(rw);
    }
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
        Engine* engine = Engine::Current();
        const bool drawn = engine && engine->display().drawable();
        std::shared_ptr<Texture> texture;
        // Nothing draws a headless run's pictures: a PNG's size is read from its header, not decoded.
        // A truncated PNG goes to Decode, which refuses it.
        if (int w = 0, h = 0; !drawn && PngChunksComplete(handle.Bytes()) && PngSize(handle.Bytes(), w, h))
            texture = std::make_shared<Texture>(std::string(path), w, h, std::vector<uint8_t>{});
        else
            texture = Decode(handle.Bytes(), std::string(path), error);
        if (!texture) {
            Debug::LogError("Picture '" + std::string(path) + "' is not a PNG or JPEG picture (" + error +
                            "): drawing the placeholder");
            return {handle, placeholder_, true};
        }
        if (!drawn) texture->DropPendingPixels();
        it = entries_.emplace(asset, Entry{std::move(texture), {}}).first;
    }
    it->second.references.push_back(handle);
    return {handle, it->second.texture, false};
}

void TextureCache::Sweep() {
    // References only turn empty through a release, and a Load since the last Sweep adds valid ones.
    const uint64_t releases = AssetHandle::ReleaseCount();
    if (swept_ && releases == sweptAt_) return;
    swept_ = true;
    sweptAt_ = releases;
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
