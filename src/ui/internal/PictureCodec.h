// PNG and JPEG pictures between bytes, the CPU picture of src/base (rows from the bottom) and the
// engine's texture (rows from the top). Decoding accepts only PNG and JPEG whose header gives a size of at
// most maxSide on both sides (checked before anything is decoded); encoding uses SDL_image's savers.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "base/Texture2D.h"

namespace engine {
class Texture;
}

namespace NXBasic::UI::internal {

// The size a PNG or JPEG header gives; false for anything else, and for a PNG whose chunks do not all lie
// inside the bytes (a truncated file).
bool PictureSize(std::span<const std::byte> bytes, int& width, int& height);
std::shared_ptr<NXBasic::Common::Texture2D> DecodePicture(std::span<const std::byte> bytes, int maxSide,
                                                          std::string& error);
// JPEG (quality 90) or PNG bytes of an RGBA32 picture; false with the reason in `error`.
bool EncodePicture(const NXBasic::Common::Texture2D& picture, bool jpeg, std::string& out,
                   std::string& error);
std::shared_ptr<engine::Texture> ToTexture(const NXBasic::Common::Texture2D& picture, std::string name);

} // namespace NXBasic::UI::internal
