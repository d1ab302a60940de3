// Draws a shape with anti-aliased edges at its object's pose: a circle (an ellipse when the size is not
// square), a rectangle, a rounded rectangle or a soft glow (a disc that fades out from its centre; give it
// an additive material to make it shine). Sizes are in world units before the object's scale.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class ShapeRenderer final : public Renderer {
public:
    ShapeKind shape() const { return shape_; }
    void SetShape(ShapeKind shape) { shape_ = shape; }
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Rounded rectangles: the corner radius in world units.
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }
    // Glows: the fraction of the radius that stays at full strength before the fade (0 to 1).
    float glowCore() const { return glowCore_; }
    void SetGlowCore(float fraction) { glowCore_ = fraction; }

    void Emit(DrawList& out) const override;

private:
    ShapeKind shape_ = ShapeKind::Circle;
    Vector2 size_{1, 1};
    Color color_ = Color::white();
    float cornerRadius_ = 0.1f;
    float glowCore_ = 0.0f;
};

} // namespace engine
