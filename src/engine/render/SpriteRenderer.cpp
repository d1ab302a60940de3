/*
 * Emits a sprite as one textured quad and keeps two stages of the work between calls: the corners
 * in world units, then the compact vertices packed from them. New corners also invalidate the
 * packed quad, and the setters in the header clear whichever stage their value feeds. A quad that
 * does not fit the compact vertex goes out through EmitFull, which needs the corners computed
 * first.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

const Texture* SpriteRenderer::DrawTexture() const {
    if (!sprite_ || !sprite_->texture() || !sprite_->texture()->loaded()) return nullptr;
    return sprite_->texture().get();
}

void SpriteRenderer::Emit(DrawList& out) const {
    const Texture* texture = DrawTexture();
    if (!texture) return;
    const uint64_t version = transform().version();
    if (!corners_.valid || corners_.transformVersion != version || corners_.size != size_) {
        // A size with just one zero component counts as given, so it yields a flat quad rather
        // than the sprite's own size.
        Vector2 size = size_.x != 0.0f || size_.y != 0.0f ? size_ : sprite_->size();
        Vector2 pivot = sprite_->pivot();
        // With pivot (0.5, 0.5) and size (2, 1) the corners run from (-1, -0.5) to (1, 0.5), which
        // puts the pivot at the local origin.
        float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
        float x1 = x0 + size.x, y1 = y0 + size.y;
        Pose pose = WorldPose();
        corners_.points[0] = pose.Apply({x0, y0});
        corners_.points[1] = pose.Apply({x1, y0});
        corners_.points[2] = pose.Apply({x1, y1});
        corners_.points[3] = pose.Apply({x0, y1});
        corners_.valid = true;
        corners_.transformVersion = version;
        corners_.size = size_;
        corners_.quadValid = false;
    }
    if (!corners_.quadValid || corners_.textureWidth != texture->width() ||
        corners_.textureHeight != texture->height()) {
        const Sprite::Uv uv = DrawnUv();
        // A coordinate that is not a number fails every comparison, so it is not inside either.
        const bool inside = uv.u0 >= 0.0f && uv.u0 <= 1.0f && uv.u1 >= 0.0f && uv.u1 <= 1.0f &&
                            uv.v0 >= 0.0f && uv.v0 <= 1.0f && uv.v1 >= 0.0f && uv.v1 <= 1.0f;
        if (!inside) {
            corners_.quadValid = false;
            EmitFull(out);
            return;
        }
        const uint16_t s0 = DrawList::Fraction(uv.u0), s1 = DrawList::Fraction(uv.u1);
        const uint16_t t0 = DrawList::Fraction(uv.v0), t1 = DrawList::Fraction(uv.v1);
        const Vector2* p = corners_.points;
        // Corner 0 is the bottom left in world space, while v grows downwards in the picture, so
        // the bottom corners take t1 and the top ones t0.
        corners_.quad[0] = {p[0].x, p[0].y, s0, t1, packedColor_};
        corners_.quad[1] = {p[1].x, p[1].y, s1, t1, packedColor_};
        corners_.quad[2] = {p[2].x, p[2].y, s1, t0, packedColor_};
        corners_.quad[3] = {p[3].x, p[3].y, s0, t0, packedColor_};
        corners_.quadValid = true;
        corners_.textureWidth = texture->width();
        corners_.textureHeight = texture->height();
    }
    if (out.AddTexturedQuads(1, [this](TexturedVertex* to) {
            to[0] = corners_.quad[0];
            to[1] = corners_.quad[1];
            to[2] = corners_.quad[2];
            to[3] = corners_.quad[3];
            return true;
        }))
        return;
    // The batch holds full vertices (shapes of the same texture drew before): the exact coordinates then.
    EmitFull(out);
}

Sprite::Uv SpriteRenderer::DrawnUv() const {
    Sprite::Uv uv = sprite_->uv();
    // Swapping the ends mirrors the picture inside the same corners, so a flip leaves the cached
    // points valid.
    if (flipX_) std::swap(uv.u0, uv.u1);
    if (flipY_) std::swap(uv.v0, uv.v1);
    return uv;
}

void SpriteRenderer::EmitFull(DrawList& out) const {
    const Sprite::Uv uv = DrawnUv();
    out.AddTexturedQuad(corners_.points, uv.u0, uv.v0, uv.u1, uv.v1, packedColor_);
}

} // namespace engine
