#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

const Texture* SpriteRenderer::DrawTexture() const {
    if (!sprite_ || !sprite_->texture() || !sprite_->texture()->loaded()) return nullptr;
    return sprite_->texture().get();
}

void SpriteRenderer::Emit(DrawList& out) const {
    if (!DrawTexture()) return;
    const uint64_t version = transform().version();
    if (!corners_.valid || corners_.transformVersion != version || corners_.size != size_) {
        Vector2 size = size_.x != 0.0f || size_.y != 0.0f ? size_ : sprite_->size();
        Vector2 pivot = sprite_->pivot();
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
    }
    Sprite::Uv uv = sprite_->uv();
    if (flipX_) std::swap(uv.u0, uv.u1);
    if (flipY_) std::swap(uv.v0, uv.v1);
    out.AddTexturedQuad(corners_.points, uv.u0, uv.v0, uv.u1, uv.v1, packedColor_);
}

} // namespace engine
