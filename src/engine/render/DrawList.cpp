/*
 * Collects one pass's quads into two vertex arrays, compact textured and full, and cuts them into
 * batches by material, texture and clip. State changes are only noted; the next quad added opens a
 * batch or rejoins the last one. Quads only ever join the last batch, which starts compact and is
 * converted once when a quad needs the full vertex, so each batch stays one contiguous run in one
 * array.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Only the used counts are reset, so the vertex arrays keep their storage; stateMoved_ must be
// true because the adding methods take batches_.back() without checking for an empty list.
void DrawList::Clear() {
    used_ = 0;
    texturedUsed_ = 0;
    batches_.clear();
    material_ = nullptr;
    texture_ = nullptr;
    clip_.reset();
    stateMoved_ = true;
}

void DrawList::MoveState(const Material* material, const Texture* texture, std::optional<ClipRect> clip) {
    material_ = material;
    texture_ = texture;
    clip_ = clip;
    stateMoved_ = true;
}

// Switching state away and back with no quad in between continues the last batch, since the
// comparison is made only here.
void DrawList::StartBatch() {
    stateMoved_ = false;
    if (!batches_.empty() && batches_.back().material == material_ && batches_.back().texture == texture_ &&
        batches_.back().clip == clip_)
        return;
    // A batch starts textured, at the end of the textured vertices, and turns full when a quad needs it.
    batches_.push_back({material_, texture_, clip_, static_cast<uint32_t>(texturedUsed_ / 4), 0, false, false});
}

// Works only on the last batch, whose vertices end the textured array and can be given back by
// lowering texturedUsed_. With used_ 40, texturedUsed_ 20, firstQuad 2 and quadCount 3, vertices 8
// to 19 move to 40 to 51, texturedUsed_ becomes 8 and firstQuad 10.
void DrawList::MakeFull(Batch& batch) {
    batch.full = true;
    const size_t count = static_cast<size_t>(batch.quadCount) * 4;
    const size_t first = static_cast<size_t>(batch.firstQuad) * 4; // the last of the textured vertices
    DrawVertex* to = Grow(vertices_, used_, batch.quadCount);
    for (size_t i = 0; i < count; ++i)
        to[i] = Unpacked(textured_[first + i]);
    texturedUsed_ = first;
    batch.firstQuad = static_cast<uint32_t>((used_ - count) / 4);
}

// The returned pointer lasts only until more full quads are added, as growth may move the array.
DrawVertex* DrawList::AddQuads(size_t count, bool shapes) {
    if (stateMoved_) StartBatch();
    Batch& batch = batches_.back();
    if (!batch.full) MakeFull(batch);
    batch.quadCount += static_cast<uint32_t>(count);
    batch.shapes |= shapes;
    return Grow(vertices_, used_, count);
}

DrawVertex DrawList::Corner(const Batch& batch, size_t quad, size_t corner) const {
    const size_t i = (batch.firstQuad + quad) * 4 + corner;
    return batch.full ? vertices_[i] : Unpacked(textured_[i]);
}

uint32_t DrawList::Pack(Color c) {
    // Adding 0.5 rounds to nearest: 0.5 gives 128.
    auto byte = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

void DrawList::AddTexturedQuad(const Vector2 corners[4], float u0, float v0, float u1, float v1,
                               uint32_t color) {
    if (stateMoved_) StartBatch();
    Batch& batch = batches_.back();
    // A coordinate that is not a number fails every comparison, so it is not inside either.
    const bool inside = u0 >= 0.0f && u0 <= 1.0f && u1 >= 0.0f && u1 <= 1.0f && v0 >= 0.0f && v0 <= 1.0f &&
                        v1 >= 0.0f && v1 <= 1.0f;
    // Once the batch is full, even quads inside the range take the full path, keeping the batch in
    // one array.
    if (!batch.full && inside) {
        ++batch.quadCount;
        TexturedVertex* q = Grow(textured_, texturedUsed_, 1);
        const uint16_t s0 = Fraction(u0), s1 = Fraction(u1), t0 = Fraction(v0), t1 = Fraction(v1);
        q[0] = {corners[0].x, corners[0].y, s0, t1, color};
        q[1] = {corners[1].x, corners[1].y, s1, t1, color};
        q[2] = {corners[2].x, corners[2].y, s1, t0, color};
        q[3] = {corners[3].x, corners[3].y, s0, t0, color};
        return;
    }
    DrawVertex* q = AddQuads(1, false);
    q[0] = {corners[0].x, corners[0].y, u0, v1, color, 0, 0, 0, 0};
    q[1] = {corners[1].x, corners[1].y, u1, v1, color, 0, 0, 0, 0};
    q[2] = {corners[2].x, corners[2].y, u1, v0, color, 0, 0, 0, 0};
    q[3] = {corners[3].x, corners[3].y, u0, v0, color, 0, 0, 0, 0};
}

void DrawList::AddShape(ShapeKind kind, Vector2 centre, Vector2 right, Vector2 up, Vector2 halfSize,
                        float param, Color color) {
    DrawVertex* q = AddQuad();
    uint32_t packed = Pack(color);
    const float sx[4] = {-1, 1, 1, -1};
    const float sy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        float lx = sx[i] * halfSize.x, ly = sy[i] * halfSize.y;
        Vector2 p = centre + right * lx + up * ly;
        // The unrotated offset from the centre travels as u, v: half size (2, 1) gives (-2, -1) at
        // corner 0.
        q[i] = {p.x, p.y, lx, ly, packed, static_cast<float>(kind), halfSize.x, halfSize.y, param};
    }
}

void DrawList::AddSegment(Vector2 a, Vector2 b, float widthA, float widthB, Color colorA, Color colorB,
                          float alongA, float alongB) {
    Vector2 d = b - a;
    float length = d.magnitude();
    // Returns before a quad is reserved and before dividing by a near-zero length.
    if (length <= 1e-6f) return;
    Vector2 n{-d.y / length, d.x / length};
    float ha = widthA * 0.5f, hb = widthB * 0.5f;
    DrawVertex* q = AddQuad();
    uint32_t pa = Pack(colorA), pb = Pack(colorB);
    Vector2 p0 = a - n * ha, p1 = b - n * hb, p2 = b + n * hb, p3 = a + n * ha;
    // Kind 5 marks a line, beyond ShapeKind's values; v runs from minus to plus the half width at
    // each end.
    q[0] = {p0.x, p0.y, alongA, -ha, pa, 5, ha, 0, 0};
    q[1] = {p1.x, p1.y, alongB, -hb, pb, 5, hb, 0, 0};
    q[2] = {p2.x, p2.y, alongB, hb, pb, 5, hb, 0, 0};
    q[3] = {p3.x, p3.y, alongA, ha, pa, 5, ha, 0, 0};
}

} // namespace engine
