// A box-shaped collider: a rectangle of `size` (x, y) around `center`, in the object's local space, scaled
// by the transform (world size = size x lossy scale). The z parts are kept but have no effect.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);

protected:
    ColliderGeometry Geometry() const override;

private:
    Vector3 size_{1, 1, 1};
    Vector3 center_{};
};

}  // namespace engine
