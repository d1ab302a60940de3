// The geometry of one pass, as renderers emit it: quads in world (or screen) units, grouped into batches
// of consecutive quads that share a material, a texture and a clip rectangle. Every quad is drawn with the
// same vertex layout, so sprites, shapes and lines of one material and texture are one draw call.
//
// Vertex fields (see the shader sources): position, uv, packed RGBA colour, and the shape record
// (kind, half width, half height, corner radius or glow fraction) that the fragment stage turns into an
// anti-aliased edge. Buffers keep their capacity between frames, so a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Material;
class Texture;

struct DrawVertex {
    float x, y;
    float u, v;
    uint32_t color; // RGBA8, red in the lowest byte
    float kind, a, b, c;
};

// The vertex of batches of textured quads only, as uploaded: position, texture coordinates as 16-bit
// fractions of the texture (0 to 65535) and the packed colour.
struct TexturedVertex {
    float x, y;
    uint16_t u, v;
    uint32_t color;
};
static_assert(sizeof(TexturedVertex) == 16);

// A clip rectangle in pixels of the render target, origin at the bottom left.
struct ClipRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

enum class ShapeKind { Circle = 1, Rectangle = 2, RoundedRectangle = 3, Glow = 4 };

class DrawList {
public:
    struct Batch {
        const Material* material;
        const Texture* texture;
        std::optional<ClipRect> clip;
        uint32_t firstQuad;
        uint32_t quadCount;
        bool shapes; // some quads are shapes or lines; false: textured quads only, a cheaper shader
    };

    void Clear();
    // Quads added from now on use this state; a new batch starts only when it differs from the last one.
    void SetState(const Material* material, const Texture* texture,
                  std::optional<ClipRect> clip = std::nullopt) {
        if (material != material_ || texture != texture_ || clip != clip_) MoveState(material, texture, clip);
    }

    // Four corners in order bottom left, bottom right, top right, top left, to be filled by the caller.
    DrawVertex* AddQuad() { return NewQuads(1, true); }
    // `count` quads at once, to be filled by the caller; `shapes` false: textured quads only (their texture
    // coordinates from 0 to 1), which draw with the textured vertex and shader.
    DrawVertex* AddQuads(size_t count, bool shapes) { return NewQuads(count, shapes); }
    // A textured quad: corners as above with texture coordinates (u0, v0) at the top left.
    void AddTexturedQuad(const Vector2 corners[4], float u0, float v0, float u1, float v1, Color color) {
        AddTexturedQuad(corners, u0, v0, u1, v1, Pack(color));
    }
    // The same with the colour already packed.
    void AddTexturedQuad(const Vector2 corners[4], float u0, float v0, float u1, float v1, uint32_t color);
    // A shape centred at `centre`, its axes (unit vectors, rotated with the object) and half size.
    void AddShape(ShapeKind kind, Vector2 centre, Vector2 right, Vector2 up, Vector2 halfSize, float param,
                  Color color);
    // One segment of a line from a to b, with the width and colour at each end and the distance along
    // the whole line (0 to 1) at each end for texturing.
    void AddSegment(Vector2 a, Vector2 b, float widthA, float widthB, Color colorA, Color colorB,
                    float alongA, float alongB);

    std::span<const DrawVertex> vertices() const { return {vertices_.data(), used_}; }
    const std::vector<Batch>& batches() const { return batches_; }
    size_t quadCount() const { return used_ / 4; }

    static uint32_t Pack(Color color);

private:
    DrawVertex* NewQuads(size_t count, bool shapes) {
        if (stateMoved_) StartBatch();
        Batch& batch = batches_.back();
        batch.quadCount += static_cast<uint32_t>(count);
        batch.shapes |= shapes;
        return Grow(count);
    }
    void MoveState(const Material* material, const Texture* texture, std::optional<ClipRect> clip);
    // Starts a batch when the state differs from the last batch's.
    void StartBatch();

    // Room for `count` more quads; the vector only grows, so a steady frame neither allocates nor clears.
    DrawVertex* Grow(size_t count) {
        const size_t need = used_ + count * 4;
        if (need > vertices_.size()) Reserve(need);
        DrawVertex* at = &vertices_[used_];
        used_ = need;
        return at;
    }
    void Reserve(size_t vertices);

    std::vector<DrawVertex> vertices_; // the first used_ are this pass's
    size_t used_ = 0;
    std::vector<Batch> batches_;
    const Material* material_ = nullptr;
    const Texture* texture_ = nullptr;
    std::optional<ClipRect> clip_;
    bool stateMoved_ = true; // the state may differ from the last batch's (or there is none)
};

} // namespace engine
