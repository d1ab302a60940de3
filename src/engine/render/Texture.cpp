/*
 * Holds a picture's pixels and its GPU texture name, with separate flags for changed pixels and
 * changed sampling. Setters here only mark work as due and make no OpenGL calls. Releasing hands
 * the name to a shared garbage list.
 */
#include "engine/render/Texture.h"

#include "engine/render/internal/GpuGarbage.h"

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {}

// Has a size but no pixels, so nothing is marked for upload.
Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height), dirty_(false) {}

Texture::~Texture() {
    ReleaseGpu();
}

std::shared_ptr<Texture> Texture::Solid(std::string name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return std::make_shared<Texture>(std::move(name), 1, 1, std::vector<uint8_t>{r, g, b, a});
}

std::shared_ptr<Texture> Texture::Placeholder() {
    constexpr int kSize = 16, kCell = 4;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Cells alternate by the parity of their column plus row: pixel (5, 0) is in cell (1,
            // 0), so it is black.
            bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
            uint8_t* p = &rgba[(y * kSize + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    auto texture = std::make_shared<Texture>("placeholder", kSize, kSize, std::move(rgba));
    texture->SetFilterMode(FilterMode::Point);
    return texture;
}

void Texture::SetFilterMode(FilterMode mode) {
    // Setting the same mode again neither raises the flag nor clears one already raised.
    if (mode != filter_) samplingDirty_ = true;
    filter_ = mode;
}

void Texture::SetWrapMode(TextureWrapMode mode) {
    if (mode != wrap_) samplingDirty_ = true;
    wrap_ = mode;
}

// The name and size stay readable afterwards, and SetPixels() makes the texture loaded again.
void Texture::Unload() {
    loaded_ = false;
    pixels_ = {};
    dirty_ = false;
    ReleaseGpu();
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    loaded_ = true;
    dirty_ = true;
}

void Texture::ReleaseGpu() {
    if (glId_ == 0) return;
    // The list is held weakly, so a texture may outlive it; the name is then simply forgotten.
    if (auto garbage = garbage_.lock()) garbage->textures.push_back(glId_);
    glId_ = 0;
    // Sampling settings belong to the released GL texture, so a new one needs them applied again.
    samplingDirty_ = true;
}

} // namespace engine
