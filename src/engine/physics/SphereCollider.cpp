/*
 * Keeps the circle's radius and centre for the scene to read; a setter given the value already
 * held returns early, so no rebuild is queued.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

ColliderGeometry SphereCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Circle;
    g.center = center_;
    g.radius = radius_;
    return g;
}

}  // namespace engine
