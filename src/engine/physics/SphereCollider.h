// A sphere-shaped collider, a circle in the physics plane: `radius` around `center` in the object's local
// space; the world radius is radius x the larger of |scale x| and |scale y|.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);

protected:
    ColliderGeometry Geometry() const override;

private:
    float radius_ = 0.5f;
    Vector3 center_{};
};

}  // namespace engine
