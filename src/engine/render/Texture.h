// A picture the renderer can draw: RGBA, 8 bits a channel, rows from the top (as in picture files).
//
// The pixels stay on the CPU until the first frame that draws the texture, are uploaded once and then
// freed; SetPixels() replaces them and they are uploaded again (glyph atlases, generated pictures). With no
// drawable display nothing is ever uploaded, and textures made from files keep only their size.
// Textures loaded from asset files come from TextureCache, which ties them to their asset references.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace render_internal {
class GlDevice;
struct GpuGarbage;
} // namespace render_internal

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

class Texture {
public:
    Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A one-colour texture (white for colour materials).
    static std::shared_ptr<Texture> Solid(std::string name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The magenta and black checkerboard drawn in place of a picture that could not be read.
    static std::shared_ptr<Texture> Placeholder();

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode mode);

    // False once the texture has been unloaded (its asset released): renderers then draw nothing with it.
    bool loaded() const { return loaded_; }
    // Frees the pixels and the GPU copy; the size stays readable.
    void Unload();
    // New pixels of the same or another size, uploaded before the next draw.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Pixels not yet uploaded (empty once they are on the GPU, or dropped in headless runs).
    const std::vector<uint8_t>& pendingPixels() const { return pixels_; }
    void DropPendingPixels() { pixels_ = {}; }

private:
    friend class render_internal::GlDevice;
    Texture(std::string name, int width, int height); // a GPU-only texture (render targets)
    void ReleaseGpu();

    std::string name_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Clamp;
    bool loaded_ = true;
    bool dirty_ = true; // pixels or sampling changed since the upload
    bool samplingDirty_ = true;
    uint32_t glId_ = 0;
    std::weak_ptr<render_internal::GpuGarbage> garbage_; // where the GL name goes when it is freed
};

} // namespace engine
