/*
 * Checks a PNG's layout without decoding it: the signature first, then a hop from chunk to chunk
 * until IEND, with each one measured against the end of the bytes.
 */
#include "engine/render/PngChunks.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t Be32(std::span<const std::byte> b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | std::to_integer<uint32_t>(b[at + i]);
    return v;
}

} // namespace

bool IsPng(std::span<const std::byte> bytes) {
    return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool PngChunksComplete(std::span<const std::byte> bytes) {
    if (!IsPng(bytes)) return false;
    // A chunk is its length, its type, its data and its CRC: 12 bytes besides the data.
    size_t at = sizeof kSignature;
    while (at + 12 <= bytes.size()) {
        // Held in 64 bits so that the sum below cannot wrap where size_t has 32. A first chunk
        // with 13 data bytes moves `at` from 8 to 33.
        const uint64_t length = Be32(bytes, at);
        if (at + 12 + length > bytes.size()) return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

} // namespace engine
