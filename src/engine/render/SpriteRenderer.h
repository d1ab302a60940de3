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
    void SetSprite(std::shared_ptr<Sprite> sprite) {
        sprite_ = std::move(sprite);
        corners_.valid = false;
    }
    Color color() const { return color_; }
    void SetColor(Color color) {
        color_ = color;
        packedColor_ = DrawList::Pack(color);
    }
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
    // The corners in world units as last drawn, kept while the pose, the sprite and the size stay.
    struct Corners {
        bool valid = false; // off when the sprite is set
        uint64_t transformVersion = 0;
        Vector2 size{};
        Vector2 points[4];
    };

    std::shared_ptr<Sprite> sprite_;
    mutable Corners corners_;
    Color color_ = Color::white();
    uint32_t packedColor_ = DrawList::Pack(Color::white());
    bool flipX_ = false, flipY_ = false;
    Vector2 size_{};
};

} // namespace engine
