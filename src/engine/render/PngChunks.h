// A look at a PNG's chunk layout before any decoder sees the bytes. The PNG reader under SDL_image reads a
// chunk that runs past the end from a buffer it does not refill, and can go round an ancillary chunk's CRC
// warning for ever: a truncated picture must never reach it.
#pragma once

#include <cstddef>
#include <span>

namespace engine {

// The bytes start with the PNG signature.
bool IsPng(std::span<const std::byte> bytes);
// Every chunk from the first to IEND lies inside the bytes. False for anything that is not a PNG.
bool PngChunksComplete(std::span<const std::byte> bytes);

} // namespace engine
