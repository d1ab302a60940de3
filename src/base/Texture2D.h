// A picture whose pixels stay readable on the CPU: made from pixels or a size, sampled (GetPixel,
// GetPixelBilinear), written (SetPixel) and committed (Apply), as the device-information helpers and the
// head-picture code resize pictures before they are drawn. Sampling clamps at the edges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace NXBasic::Common {

enum class TextureFormat { RGBA32, RGB24 };

class Texture2D {
public:
    // A transparent black picture; width and height must be at least 1.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 3; }

    // (0, 0) is the bottom-left pixel; coordinates outside the picture are clamped.
    engine::Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const engine::Color& color);
    // u, v in [0, 1] over the whole picture, between pixel centres.
    engine::Color GetPixelBilinear(float u, float v) const;

    // Commits the pixels set since the last Apply; the count tells a renderer to upload them again.
    void Apply() { ++applied_; }
    uint64_t appliedCount() const { return applied_; }

    // Rows from the bottom, bytesPerPixel() bytes a pixel.
    const std::vector<uint8_t>& rawData() const { return pixels_; }

private:
    int width_, height_;
    TextureFormat format_;
    bool mipChain_;
    std::vector<uint8_t> pixels_;
    uint64_t applied_ = 0;
};

} // namespace NXBasic::Common
