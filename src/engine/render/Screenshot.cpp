/*
 * Converts between raw RGBA frames and picture files: saving goes through an SDL surface, loading
 * through the texture cache's decoder, and both report failure by returning false with a message.
 */
#include "engine/render/Screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <iterator>

#include "engine/render/TextureCache.h"

namespace engine {

bool SavePng(const FramePixels& pixels, const std::filesystem::path& file, std::string& error) {
    // The surface below trusts the stated size, so the buffer must match exactly: 2 by 2 needs 16
    // bytes.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        error = "no picture to write";
        return false;
    }
    // The surface borrows the pixels without copying them, so they must outlive it; freeing it
    // leaves them alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.width,
                                           pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!ok) error = "cannot write " + file.string() + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

bool LoadPicture(const std::filesystem::path& file, FramePixels& out, std::string& error) {
    // Cleared first, so a failed load leaves an empty picture and not the caller's old one.
    out = {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = TextureCache::Decode(std::as_bytes(std::span(bytes)), file.string(), error);
    if (!texture) return false;
    out.width = texture->width();
    out.height = texture->height();
    out.rgba = texture->pendingPixels();
    return true;
}

} // namespace engine
