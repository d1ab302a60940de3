// Conversions between world positions and screen pixels (origin at the bottom left; a screen point's z is
// its depth along the view), and the scale between them at a point.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace NXBasic::UI {

class GTransform {
public:
    static engine::Vector3 World2ScreenPos(engine::Vector3 pos, const engine::Camera& camera);
    static engine::Vector3 Screen2WorldPos(engine::Vector3 pos, const engine::Camera& camera);
    // Screen pixels per world unit at a world point.
    static float World2ScreenScale(engine::Vector3 pos, const engine::Camera& camera);
    // World units per screen pixel at a screen point (0 where the camera maps nothing to pixels).
    static float Screen2WorldScale(engine::Vector3 pos, const engine::Camera& camera);
};

} // namespace NXBasic::UI
