// What a canvas hands to a renderer: quads in screen pixels (origin at the bottom left), grouped into
// batches of consecutive quads that share a texture, a material and a clip rectangle.
//
// A batch's picture is a texture (a sprite's), the glyph atlas (text), or neither (plain colour: draw
// with a white texture). The glyph atlas's batches hold their quads in the renderer's 16-byte textured
// vertex, in which labels write them; the others hold the full vertex. Buffers keep their capacity
// between frames, so a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class GlyphAtlas;
class Texture;

// How a graphic is shaded: as it is, or turned grey (disabled looks).
enum class UIMaterial : uint8_t { Normal, Grey };

// Shape kinds drawn without a picture, with an anti-aliased edge (0: a plain textured quad).
enum class UIShape : uint8_t { None = 0, RoundedRectangle = 3 };

struct UIVertex {
    float x, y; // screen pixels
    float u, v; // texture coordinates, v = 0 at the top of the picture; for shapes, pixels from the centre
    uint32_t color;                             // RGBA8, red in the lowest byte
    float shape, halfWidth, halfHeight, radius; // a UIShape and its size in pixels (0 for plain quads)
};

struct UIBatch {
    const Texture* texture = nullptr;   // a sprite's texture
    const GlyphAtlas* glyphs = nullptr; // the glyph atlas
    UIMaterial material = UIMaterial::Normal;
    bool clipped = false;
    Rect clip; // screen pixels, when clipped
    uint32_t firstQuad = 0; // in texturedVertices() for the glyph atlas, else in vertices()
    uint32_t quadCount = 0;
    bool shapes = false; // some quads are shapes; false: textured quads only, drawn as sprites are
};

class UIGeometry {
public:
    void Clear();
    // Quads added from now on use this state; a new batch starts only when it differs from the last one.
    void SetState(const Texture* texture, const GlyphAtlas* glyphs, UIMaterial material, bool clipped,
                  Rect clip);
    // Appends quads already in screen pixels (four vertices each, corners in order bottom left, bottom
    // right, top right, top left) with the current state, which is not the glyph atlas's.
    void AddQuads(const UIVertex* quads, size_t quadCount, bool shapes);
    // The same in the textured vertex, with the glyph atlas's state.
    void AddQuads(const TexturedVertex* quads, size_t quadCount);

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<TexturedVertex>& texturedVertices() const { return textured_; }
    const std::vector<UIBatch>& batches() const { return batches_; }
    size_t quadCount() const { return (vertices_.size() + textured_.size()) / 4; }

    static uint32_t Pack(Color color);

private:
    UIBatch& BatchForState(bool shapes);

    std::vector<UIVertex> vertices_;
    std::vector<TexturedVertex> textured_;
    std::vector<UIBatch> batches_;
    UIBatch state_;
};

} // namespace engine
