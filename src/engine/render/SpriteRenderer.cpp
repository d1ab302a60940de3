/*
 * Turns a sprite into one textured quad around its pivot, drawing nothing until the sprite's
 * texture is loaded.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

const Texture* SpriteRenderer::DrawTexture() const {
    if (!sprite_ || !sprite_->texture() || !sprite_->texture()->loaded()) return nullptr;
    return sprite_->texture().get();
}

void SpriteRenderer::Emit(DrawList& out) const {
    if (!DrawTexture()) return;
    Vector2 size = size_.x != 0.0f || size_.y != 0.0f ? size_ : sprite_->size();
    Vector2 pivot = sprite_->pivot();
    // Pivot (0.5, 0) with size (2, 4) spans x -1 to 1 and y 0 to 4.
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    float x1 = x0 + size.x, y1 = y0 + size.y;
    Pose pose = WorldPose();
    const Vector2 corners[4] = {pose.Apply({x0, y0}), pose.Apply({x1, y0}), pose.Apply({x1, y1}),
                                pose.Apply({x0, y1})};
    Sprite::Uv uv = sprite_->uv();
    // Flipping swaps texture coordinates, not corners, so the quad stays put even with an
    // off-centre pivot.
    if (flipX_) std::swap(uv.u0, uv.u1);
    if (flipY_) std::swap(uv.v0, uv.v1);
    out.AddTexturedQuad(corners, uv.u0, uv.v0, uv.u1, uv.v1, color_);
}

} // namespace engine
