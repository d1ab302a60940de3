/*
 * Keeps the box's size and centre for the scene to read, and asks for a rebuild when a value
 * really differs, so setting an equal one leaves the fixture alone.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(Vector3 size) {
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider::SetCenter(Vector3 center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

ColliderGeometry BoxCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.center = center_;
    g.size = size_;
    return g;
}

}  // namespace engine
