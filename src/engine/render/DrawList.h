// The geometry of one pass, as renderers emit it: quads in world (or screen) units, grouped into batches
// of consecutive quads that share a material, a texture and a clip rectangle; one batch is one draw call,
// so sprites, shapes and lines of one material and texture draw together.
//
// A batch of textured quads whose texture coordinates lie within the texture holds its quads in the
// 16-byte textured vertex, written once where the quads are made and uploaded as they are. A batch with a
// shape or a line (or a coordinate past the texture's edge) holds the full vertex: position, uv, packed
// RGBA colour, and the shape record (kind, half width, half height, corner radius or glow fraction) that
// the fragment stage turns into an anti-aliased edge. Buffers keep their capacity between frames, so a
// steady frame allocates nothing.
#pragma once

#include <algorithm>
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

// The vertex of batches of textured quads only: position, texture coordinates as 16-bit fractions of the
// texture (0 to 65535) and the packed colour.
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
        uint32_t firstQuad; // in vertices() when full, else in texturedVertices()
        uint32_t quadCount;
        bool shapes; // some quads are shapes or lines; false: textured quads only, a cheaper shader
        bool full;   // held in the full vertex: it has shapes, or a texture coordinate outside 0 to 1
    };

    void Clear();
    // Quads added from now on use this state; a new batch starts only when it differs from the last one.
    void SetState(const Material* material, const Texture* texture,
                  std::optional<ClipRect> clip = std::nullopt) {
        if (material != material_ || texture != texture_ || clip != clip_) MoveState(material, texture, clip);
    }

    // Four corners in order bottom left, bottom right, top right, top left, to be filled by the caller.
    DrawVertex* AddQuad() { return AddQuads(1, true); }
    // `count` quads in the full vertex at once, to be filled by the caller; `shapes` false: textured quads
    // only (drawn with the textured shader, their coordinates kept as they are).
    DrawVertex* AddQuads(size_t count, bool shapes);
    // `count` textured quads written by `fill(TexturedVertex*)` in place, which says whether their texture
    // coordinates all lay within the texture. False, with nothing added, when they did not or when the
    // batch holds full vertices already: the caller adds them with AddQuads then.
    template <typename Fill> bool AddTexturedQuads(size_t count, Fill&& fill) {
        if (stateMoved_) StartBatch();
        Batch& batch = batches_.back();
        if (batch.full) return false;
        TexturedVertex* at = Grow(textured_, texturedUsed_, count);
        if (!fill(at)) {
            texturedUsed_ -= count * 4;
            return false;
        }
        batch.quadCount += static_cast<uint32_t>(count);
        return true;
    }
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

    // The full vertices of the batches that hold them, and the textured ones of the others.
    std::span<const DrawVertex> vertices() const { return {vertices_.data(), used_}; }
    std::span<const TexturedVertex> texturedVertices() const { return {textured_.data(), texturedUsed_}; }
    const std::vector<Batch>& batches() const { return batches_; }
    size_t quadCount() const { return (used_ + texturedUsed_) / 4; }
    // Corner `corner` (0 to 3) of quad `quad` of a batch as a full vertex, whichever form the batch holds
    // (a textured corner has kind 0 and its coordinates as fractions).
    DrawVertex Corner(const Batch& batch, size_t quad, size_t corner) const;

    static uint32_t Pack(Color color);
    // Writes `count` vertices in their 16-byte form; false when a texture coordinate is not a number or
    // lies outside 0 to 1 (a repeating picture), whose quads must keep their full vertices.
    // Any vertex with the fields x, y, u, v and color will do.
    template <typename Vertex> static bool PackTextured(const Vertex* from, size_t count, TexturedVertex* to) {
        // The range of the coordinates, and their sum, which is not a number when one of them is not.
        float lo = 0.0f, hi = 1.0f, sum = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            const Vertex& d = from[i];
            const float u = d.u, v = d.v; // by value, so that the comparisons below are branch-free
            lo = lo < u ? lo : u;
            lo = lo < v ? lo : v;
            hi = hi > u ? hi : u;
            hi = hi > v ? hi : v;
            sum += u;
            sum += v;
            to[i] = {d.x, d.y, Fraction(u), Fraction(v), d.color};
        }
        return lo >= 0.0f && hi <= 1.0f && sum == sum;
    }
    static uint16_t Fraction(float t) { return static_cast<uint16_t>(t * 65535.0f + 0.5f); }
    // A textured vertex as a full one: kind 0, its coordinates as the fractions they were held in.
    static DrawVertex Unpacked(const TexturedVertex& t) {
        return {t.x, t.y, static_cast<float>(t.u) / 65535.0f, static_cast<float>(t.v) / 65535.0f, t.color,
                0, 0, 0, 0};
    }

private:
    void MoveState(const Material* material, const Texture* texture, std::optional<ClipRect> clip);
    // Starts a batch when the state differs from the last batch's.
    void StartBatch();
    // Turns the last batch's textured quads into full vertices, before a quad that needs them joins it.
    void MakeFull(Batch& batch);

    // Room for `count` more quads in `vertices`, whose first `used` are this pass's; the vectors only grow, so
    // a steady frame neither allocates nor clears.
    template <class Vertex>
    static Vertex* Grow(std::vector<Vertex>& vertices, size_t& used, size_t count) {
        const size_t need = used + count * 4;
        if (need > vertices.size()) [[unlikely]]
            GrowTo(vertices, need);
        Vertex* at = &vertices[used];
        used = need;
        return at;
    }
    template <class Vertex>
    [[gnu::noinline]] static void GrowTo(std::vector<Vertex>& vertices, size_t need) {
        vertices.resize(std::max(need, vertices.size() * 2));
    }

    std::vector<DrawVertex> vertices_; // the first used_ are this pass's
    size_t used_ = 0;
    std::vector<TexturedVertex> textured_; // the first texturedUsed_ are this pass's
    size_t texturedUsed_ = 0;
    std::vector<Batch> batches_;
    const Material* material_ = nullptr;
    const Texture* texture_ = nullptr;
    std::optional<ClipRect> clip_;
    bool stateMoved_ = true; // the state may differ from the last batch's (or there is none)
};

} // namespace engine
