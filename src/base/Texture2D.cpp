/*
 * Stores a picture as one tightly packed byte array, row by row, and converts between bytes and
 * float colours on access. Reads clamp their coordinates, which lets GetPixelBilinear ask for
 * neighbours beyond the edge without checks of its own.
 */
#include "base/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace NXBasic::Common {

namespace {
uint8_t ToByte(float channel) {
    // Rounds to nearest, so 0.5 becomes 127.5 and then 128; out-of-range channels are clamped
    // first.
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(width), height_(height), format_(format), mipChain_(mipChain) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("Texture2D: a picture needs at least one pixel, not " +
                                    std::to_string(width) + " x " + std::to_string(height));
    pixels_.assign(
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel()), 0);
}

engine::Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    // RGB24 has no fourth byte; p[3] would belong to the next pixel or lie past the end.
    float alpha = format_ == TextureFormat::RGBA32 ? p[3] / 255.0f : 1.0f;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, alpha};
}

void Texture2D::SetPixel(int x, int y, const engine::Color& color) {
    // Unlike reads, writes outside the picture are ignored, so they can't alter edge pixels.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    if (format_ == TextureFormat::RGBA32) p[3] = ToByte(color.a);
}

engine::Color Texture2D::GetPixelBilinear(float u, float v) const {
    // The half shift puts pixel centres on whole numbers: width 4 and u = 0.5 give fx = 1.5,
    // halfway between pixels 1 and 2.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    // floor keeps the weights in range below zero: u = 0 gives fx = -0.5, x0 = -1 and tx = 0.5,
    // and both columns clamp to 0.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    engine::Color bottom = Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    engine::Color top = Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Lerp(bottom, top, ty);
}

} // namespace NXBasic::Common
