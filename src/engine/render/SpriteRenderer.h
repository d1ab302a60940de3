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
        corners_.quadValid = false;
    }
    Color color() const { return color_; }
    void SetColor(Color color) {
        color_ = color;
        packedColor_ = DrawList::Pack(color);
        corners_.quadValid = false;
    }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) {
        flipX_ = flip;
        corners_.quadValid = false;
    }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) {
        flipY_ = flip;
        corners_.quadValid = false;
    }
    // The drawn size in world units; (0, 0), the default, is the sprite's own size.
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }

    const Texture* DrawTexture() const override;
    void Emit(DrawList& out) const override;

private:
    // The corners in world units as last drawn, kept while the pose, the sprite and the size stay; and the
    // quad in the textured vertex, kept while the corners, the texture's size, the colour and the flips
    // stay too (a sprite reaching past its texture has none).
    struct Corners {
        bool valid = false; // off when the sprite is set
        uint64_t transformVersion = 0;
        Vector2 size{};
        Vector2 points[4];
        bool quadValid = false;
        int textureWidth = 0, textureHeight = 0;
        TexturedVertex quad[4];
    };
    // The sprite's texture coordinates with the flips applied.
    Sprite::Uv DrawnUv() const;
    // The quad in the full vertex, its texture coordinates as they are.
    void EmitFull(DrawList& out) const;

    std::shared_ptr<Sprite> sprite_;
    mutable Corners corners_;
    Color color_ = Color::white();
    uint32_t packedColor_ = DrawList::Pack(Color::white());
    bool flipX_ = false, flipY_ = false;
    Vector2 size_{};
};

} // namespace engine
