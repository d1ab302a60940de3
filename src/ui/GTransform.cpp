/*
 * Stateless conversions between world and screen that leave the projection to the given camera and
 * derive the scale at a point from two projected points.
 */
#include "ui/GTransform.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace NXBasic::UI {

using engine::Vector3;

Vector3 GTransform::World2ScreenPos(Vector3 pos, const engine::Camera& camera) {
    return camera.WorldToScreenPoint(pos);
}

Vector3 GTransform::Screen2WorldPos(Vector3 pos, const engine::Camera& camera) {
    return camera.ScreenToWorldPoint(pos);
}

float GTransform::World2ScreenScale(Vector3 pos, const engine::Camera& camera) {
    const Vector3 a = camera.WorldToScreenPoint(pos);
    // A step along the camera's right keeps the depth, so the distance between both pixels is the
    // scale at that depth.
    const Vector3 b = camera.WorldToScreenPoint(pos + camera.transform().right());
    return std::hypot(b.x - a.x, b.y - a.y);
}

float GTransform::Screen2WorldScale(Vector3 pos, const engine::Camera& camera) {
    const float pixels = World2ScreenScale(camera.ScreenToWorldPoint(pos), camera);
    return pixels > 0.0f ? 1.0f / pixels : 0.0f;
}

} // namespace NXBasic::UI
