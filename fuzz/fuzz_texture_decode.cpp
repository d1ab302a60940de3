// Random bytes through the asset pictures' decoder, as an asset file would reach it: nothing may crash or
// hang, a PNG whose chunks do not all lie inside the bytes is refused with a reason, and a picture that
// decodes has RGBA pixels for its whole size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "engine/render/PngChunks.h"
#include "engine/render/TextureCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    std::string error;
    auto texture = engine::TextureCache::Decode(bytes, "fuzz", error);
    if (!texture) {
        fuzzsupport::Check(!error.empty(), "a refused picture has a reason");
        return 0;
    }
    fuzzsupport::Check(!engine::IsPng(bytes) || engine::PngChunksComplete(bytes),
                       "a decoded PNG has all its chunks");
    fuzzsupport::Check(texture->width() > 0 && texture->height() > 0, "a decoded picture has a size");
    fuzzsupport::Check(texture->pendingPixels().size() ==
                           static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4,
                       "a decoded picture has RGBA pixels for its size");
    return 0;
}
