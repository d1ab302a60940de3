/*
 * Converts pictures between file bytes, the bottom-up CPU picture and top-down RGBA. Decoding
 * reads the size from the header first, refuses what is too large, and only then decodes and flips
 * the rows. Encoding and ToTexture share TopDown for the opposite flip.
 */
#include "ui/internal/PictureCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/PngChunks.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace NXBasic::UI::internal {

using NXBasic::Common::Texture2D;

namespace {

// Big-endian, as PNG and JPEG store their numbers. There is no bounds check, so callers make sure
// that at + 1 lies inside the bytes.
int Be16(std::span<const std::byte> b, size_t at) {
    return (std::to_integer<int>(b[at]) << 8) | std::to_integer<int>(b[at + 1]);
}

uint32_t Be32(std::span<const std::byte> b, size_t at) {
    return static_cast<uint32_t>(Be16(b, at)) << 16 | static_cast<uint32_t>(Be16(b, at + 2));
}

} // namespace

bool PictureSize(std::span<const std::byte> b, int& width, int& height) {
    // The 24 bytes cover the signature, the IHDR chunk's length and type, and the width and height
    // at offsets 16 and 20.
    if (b.size() >= 24 && engine::IsPng(b)) {
        if (!engine::PngChunksComplete(b)) return false;
        // Capped at 2^30 so that a huge unsigned value cannot turn negative as an int; it still
        // exceeds any ordinary maxSide.
        width = static_cast<int>(std::min<uint32_t>(Be32(b, 16), 1u << 30));
        height = static_cast<int>(std::min<uint32_t>(Be32(b, 20), 1u << 30));
        return width > 0 && height > 0;
    }
    // Every JPEG starts with the marker FF D8.
    if (b.size() < 4 || Be16(b, 0) != 0xFFD8) return false;
    // JPEG: walk the segments to the first start of frame.
    size_t i = 2;
    // The furthest read below is the low byte of the width, at i + 8.
    while (i + 9 < b.size()) {
        if (std::to_integer<int>(b[i]) != 0xFF) return false;
        const int marker = std::to_integer<int>(b[i + 1]);
        // Extra FF bytes may pad the space before a marker, so step over one at a time.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // C0 to CF are start-of-frame markers except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker come two length bytes and one precision byte, then height before
            // width.
            height = Be16(b, i + 5);
            width = Be16(b, i + 7);
            return width > 0 && height > 0;
        }
        // The stored length counts its own two bytes but not the marker: a length of 16 moves i on
        // by 18.
        i += 2 + static_cast<size_t>(Be16(b, i + 2));
    }
    return false;
}

std::shared_ptr<Texture2D> DecodePicture(std::span<const std::byte> bytes, int maxSide, std::string& error) {
    int w = 0, h = 0;
    if (!PictureSize(bytes, w, h)) {
        error = "not a whole PNG or JPEG picture";
        return nullptr;
    }
    // Refusing here keeps a small file with huge dimensions from making the decoder allocate them.
    if (w > maxSide || h > maxSide) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
                std::to_string(maxSide) + " x " + std::to_string(maxSide);
        return nullptr;
    }
    auto texture = engine::TextureCache::Decode(bytes, "picture", error);
    if (!texture) return nullptr;
    const std::vector<uint8_t>& px = texture->pendingPixels();
    w = texture->width();
    h = texture->height();
    // The loop below indexes four bytes per pixel by w and h, so the buffer must match them
    // exactly.
    if (w < 1 || h < 1 || px.size() != static_cast<size_t>(w) * h * 4) {
        error = "the picture decoded to no pixels";
        return nullptr;
    }
    if (w > maxSide || h > maxSide) {
        error = "the picture decoded larger than its header said";
        return nullptr;
    }
    auto picture = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Flips the rows: with h = 3, y = 0 reads the decoded row 2.
            const uint8_t* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            picture->SetPixel(x, y, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
        }
    picture->Apply();
    return picture;
}

namespace {

// RGBA bytes, rows from the top.
std::vector<uint8_t> TopDown(const Texture2D& picture) {
    const int w = picture.width(), h = picture.height(), bpp = picture.bytesPerPixel();
    const std::vector<uint8_t>& raw = picture.rawData();
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &raw[(static_cast<size_t>(y) * w + x) * bpp];
            uint8_t* d = &out[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // Pictures without an alpha byte come out opaque.
            d[3] = bpp == 4 ? s[3] : 255;
        }
    return out;
}

} // namespace

bool EncodePicture(const Texture2D& picture, bool jpeg, std::string& out, std::string& error) {
    std::vector<uint8_t> rgba = TopDown(picture);
    const int w = picture.width(), h = picture.height();
    // The surface uses the memory of rgba without copying it, so rgba has to outlive the surface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    // An uncompressed PNG of the picture plus its chunk and row overhead fits in this.
    std::vector<uint8_t> buffer(static_cast<size_t>(w) * h * 4 + static_cast<size_t>(h) * 8 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    int rc = -1;
    // The 0 tells the saver not to close the stream, so its position can still be read for the
    // size.
    if (rw) rc = jpeg ? IMG_SaveJPG_RW(surface, rw, 0, 90) : IMG_SavePNG_RW(surface, rw, 0);
    const Sint64 size = rw ? SDL_RWtell(rw) : -1;
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    if (rc != 0 || size <= 0) {
        // The message is read only after the cleanup, and can be empty, hence the fallback text.
        error = IMG_GetError();
        if (error.empty()) error = "the picture could not be encoded";
        return false;
    }
    out.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(size));
    return true;
}

std::shared_ptr<engine::Texture> ToTexture(const Texture2D& picture, std::string name) {
    return std::make_shared<engine::Texture>(std::move(name), picture.width(), picture.height(),
                                             TopDown(picture));
}

} // namespace NXBasic::UI::internal
