/*
 * Builds sprites from a texture and a pixel rectangle, and turns that rectangle into texture
 * coordinates remembered with the texture size they were computed for.
 */
#include "engine/render/Sprite.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, TextureRect rect, Vector2 pivot, float pixelsPerUnit,
               std::string name)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f), name_(std::move(name)) {
    if (name_.empty() && texture_) name_ = texture_->name();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    TextureRect rect{0, 0, texture ? static_cast<float>(texture->width()) : 0.0f,
                     texture ? static_cast<float>(texture->height()) : 0.0f};
    return std::make_shared<Sprite>(std::move(texture), rect, Vector2{0.5f, 0.5f}, pixelsPerUnit);
}

Sprite::Uv Sprite::ComputeUv() const {
    // Returned without being stored, so real coordinates are computed once the texture has a size.
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    // A 32 x 32 rectangle at (64, 0) in a 128 x 64 texture gives u 0.5 to 0.75 and v 0 to 0.5.
    uv_ = {rect_.x / w, rect_.y / h, (rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
    uvWidth_ = texture_->width();
    uvHeight_ = texture_->height();
    return uv_;
}

} // namespace engine
