// A rectangle of a texture with a pivot and a scale: what a SpriteRenderer draws and what an atlas holds
// many of. The rectangle is in texture pixels with the origin at the top left, as picture tools give it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct TextureRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Sprite {
public:
    // `pivot` is a fraction of the rectangle from its bottom left; `pixelsPerUnit` maps pixels to world
    // units.
    Sprite(std::shared_ptr<Texture> texture, TextureRect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f, std::string name = {});
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const TextureRect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& name() const { return name_; }
    // The native size in pixels and in world units.
    Vector2 nativeSize() const { return {rect_.width, rect_.height}; }
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // Texture coordinates of the rectangle: u0, v0 at its top left, u1, v1 at its bottom right.
    struct Uv {
        float u0, v0, u1, v1;
    };
    // Kept while the texture keeps its size (SetPixels may change it).
    Uv uv() const {
        if (texture_ && texture_->width() == uvWidth_ && texture_->height() == uvHeight_) return uv_;
        return ComputeUv();
    }

private:
    Uv ComputeUv() const;

    std::shared_ptr<Texture> texture_;
    TextureRect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
    mutable Uv uv_{0, 0, 1, 1};
    mutable int uvWidth_ = 0, uvHeight_ = 0; // the texture's size uv_ was made for; 0: none yet
};

} // namespace engine
