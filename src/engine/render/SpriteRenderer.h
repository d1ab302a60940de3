// Draws a sprite at its object's pose: the sprite's own size in world units (or a size given here), its
// pivot at the object's position, tinted by a colour.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer final : public Renderer {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }
    // The drawn size in world units; (0, 0), the default, is the sprite's own size.
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }

    const Texture* DrawTexture() const override;
    void Emit(DrawList& out) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false, flipY_ = false;
    Vector2 size_{};
};

} // namespace engine
