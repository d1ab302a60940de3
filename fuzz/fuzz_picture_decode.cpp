// Random bytes through the head pictures' decoder: the PNG or JPEG header's size check, then the decoder.
// Nothing may crash; a picture that decodes is within the size cap, and encodes and decodes again to the
// same size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "ui/internal/PictureCodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace NXBasic::UI::internal;
    const auto bytes = std::as_bytes(std::span(data, size));
    constexpr int kMaxSide = 256;
    int w = 0, h = 0;
    const bool sized = PictureSize(bytes, w, h);
    std::string error;
    auto picture = DecodePicture(bytes, kMaxSide, error);
    if (!picture) return 0;
    fuzzsupport::Check(sized && w <= kMaxSide && h <= kMaxSide,
                       "a decoded picture had a header within the cap");
    fuzzsupport::Check(picture->width() <= kMaxSide && picture->height() <= kMaxSide,
                       "the decoded picture is within the cap");
    for (bool jpeg : {false, true}) {
        std::string encoded;
        fuzzsupport::Check(EncodePicture(*picture, jpeg, encoded, error), "a decoded picture encodes");
        auto again = DecodePicture(std::as_bytes(std::span(encoded.data(), encoded.size())), kMaxSide, error);
        fuzzsupport::Check(again && again->width() == picture->width() &&
                               again->height() == picture->height(),
                           "an encoded picture decodes to its size");
    }
    return 0;
}
