/*
 * Splits the pose into unit axes and a scaled half size for the draw list, skipping zero-scaled
 * objects, whose axes could not be normalised.
 */
#include "engine/render/ShapeRenderer.h"

namespace engine {

void ShapeRenderer::Emit(DrawList& out) const {
    Pose pose = WorldPose();
    float sx = pose.right.magnitude(), sy = pose.up.magnitude();
    if (sx <= 0.0f || sy <= 0.0f) return;
    Vector2 half{size_.x * 0.5f * sx, size_.y * 0.5f * sy};
    float param = 0.0f;
    // The smaller scale sets the radius: 0.1 at scale (2, 3) gives 0.2.
    if (shape_ == ShapeKind::RoundedRectangle) param = cornerRadius_ * std::min(sx, sy);
    if (shape_ == ShapeKind::Glow) param = Mathf::Clamp(glowCore_, 0.0f, 0.999f);
    out.AddShape(shape_, pose.position, pose.right / sx, pose.up / sy, half, param, color_);
}

} // namespace engine
