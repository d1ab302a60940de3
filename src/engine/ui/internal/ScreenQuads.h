// Turns quads of a graphic's own space into screen pixels in the renderer's textured vertex: the world
// matrix's terms for the drawing plane, the tint and the branch's alpha applied to each colour, and the
// quads wholly outside the clip dropped. What the canvas does to a mesh of plain textured quads, and what
// a label does to its glyphs as it lays them out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIGeometry.h"

namespace engine::ui_internal {

inline Color Multiply(Color a, Color b, float alpha) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

// Screen-aligned bounds of four points.
template <typename Vertex> Rect Bounds(const Vertex* v) {
    float xmin = v[0].x, xmax = v[0].x, ymin = v[0].y, ymax = v[0].y;
    for (int i = 1; i < 4; ++i) {
        xmin = std::min(xmin, v[i].x);
        xmax = std::max(xmax, v[i].x);
        ymin = std::min(ymin, v[i].y);
        ymax = std::max(ymax, v[i].y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

class ScreenQuadWriter {
public:
    ScreenQuadWriter(const ScreenPlacement& at, std::vector<TexturedVertex>& out) : at_(at), out_(out) {}

    // Room for `quads` more; what is not written is trimmed by Finish.
    void Begin(size_t quads) {
        kept_ = 0;
        out_.resize(quads * 4);
    }
    // Corners in order bottom left, bottom right, top right, top left.
    void Add(const UILocalVertex* q) {
        // The terms read once into locals: the stores below could alias them.
        const float m00 = at_.m00, m10 = at_.m10, z0 = at_.z0, m30 = at_.m30;
        const float m01 = at_.m01, m11 = at_.m11, z1 = at_.z1, m31 = at_.m31;
        TexturedVertex* to = &out_[kept_];
        for (size_t k = 0; k < 4; ++k) {
            const float x = q[k].position.x, y = q[k].position.y;
            // Matrix4x4::MultiplyPoint3x4 of (x, y, 0), term for term.
            to[k] = {m00 * x + m10 * y + z0 + m30, m01 * x + m11 * y + z1 + m31, DrawList::Fraction(q[k].uv.x),
                     DrawList::Fraction(q[k].uv.y), Pack(q[k].color)};
        }
        Keep(to);
    }
    // An axis-aligned rectangle of one colour from (x0, y0) to (x1, y1), its texture coordinates (u0, v0)
    // at the first corner: the same vertices as the four corners given to Add, each product made once.
    [[gnu::always_inline]] void AddRect(float x0, float y0, float x1, float y1, const FontLibrary::AtlasUv& uv,
                                        const Color& color) {
        // The terms read once into locals: the stores below could alias them.
        const float z0 = at_.z0, m30 = at_.m30, z1 = at_.z1, m31 = at_.m31;
        const float ax0 = at_.m00 * x0, ax1 = at_.m00 * x1, by0 = at_.m10 * y0, by1 = at_.m10 * y1;
        const float cx0 = at_.m01 * x0, cx1 = at_.m01 * x1, dy0 = at_.m11 * y0, dy1 = at_.m11 * y1;
        const uint16_t s0 = uv.s0, s1 = uv.s1, t0 = uv.t0, t1 = uv.t1;
        const uint32_t c = Pack(color);
        TexturedVertex* to = &out_[kept_];
        to[0] = {ax0 + by0 + z0 + m30, cx0 + dy0 + z1 + m31, s0, t0, c};
        to[1] = {ax1 + by0 + z0 + m30, cx1 + dy0 + z1 + m31, s1, t0, c};
        to[2] = {ax1 + by1 + z0 + m30, cx1 + dy1 + z1 + m31, s1, t1, c};
        to[3] = {ax0 + by1 + z0 + m30, cx0 + dy1 + z1 + m31, s0, t1, c};
        Keep(to);
    }
    void Finish() { out_.resize(kept_); }

private:
    // Keeps the quad just written unless it lies wholly outside the clip.
    void Keep(const TexturedVertex* quad) {
        if (at_.clipped && !Bounds(quad).Overlaps(at_.clip)) return;
        kept_ += 4;
    }
    // Neighbouring vertices mostly share a colour (a quad's four always do in text): packed once. The
    // colours are compared bit for bit (the same bits pack the same).
    uint32_t Pack(const Color& color) {
        uint64_t bits[2];
        static_assert(sizeof bits == sizeof color);
        std::memcpy(bits, &color, sizeof bits);
        if (!havePacked_ || bits[0] != last_[0] || bits[1] != last_[1]) {
            havePacked_ = true;
            last_[0] = bits[0];
            last_[1] = bits[1];
            packed_ = UIGeometry::Pack(Multiply(color, at_.tint, at_.alpha));
        }
        return packed_;
    }
    const ScreenPlacement& at_;
    std::vector<TexturedVertex>& out_;
    size_t kept_ = 0;
    uint64_t last_[2] = {};
    uint32_t packed_ = 0;
    bool havePacked_ = false;
};

} // namespace engine::ui_internal
