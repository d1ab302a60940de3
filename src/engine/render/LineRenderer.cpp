/*
 * Stores the points of a line and turns them into quads when the renderer is drawn. Emit brings
 * the points into world space, measures how far along the line each one lies, and uses that
 * fraction from 0 to 1 to pick the width and colour of segments, joints and ends. The converted
 * points and fractions live in mutable scratch vectors that Emit refills.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3{};
}

void LineRenderer::Emit(DrawList& out) const {
    if (positions_.size() < 2) return;
    points_.clear();
    along_.clear();
    if (useWorldSpace_) {
        for (const Vector3& p : positions_)
            points_.push_back({p.x, p.y});
    } else {
        Pose pose = WorldPose();
        for (const Vector3& p : positions_)
            points_.push_back(pose.Apply({p.x, p.y}));
    }
    // Running distances first, fractions after: points at x = 0, 3 and 4 give 0, 3, 4 and then 0,
    // 0.75, 1.
    float total = 0.0f;
    along_.push_back(0.0f);
    for (size_t i = 1; i < points_.size(); ++i) {
        total += Vector2::Distance(points_[i - 1], points_[i]);
        along_.push_back(total);
    }
    // Coincident points leave no length to divide by, so nothing is drawn, not even the caps.
    if (total <= 0.0f) return;
    for (float& a : along_)
        a /= total;

    auto widthAt = [&](float t) {
        return Mathf::LerpUnclamped(startWidth_, endWidth_, t) * widthMultiplier_;
    };
    auto dot = [&](size_t i) {
        // Half the width is the radius, so the disc is as wide as the line at that point.
        float w = widthAt(along_[i]) * 0.5f;
        out.AddShape(ShapeKind::Circle, points_[i], {1, 0}, {0, 1}, {w, w}, 0.0f,
                     gradient_.Evaluate(along_[i]));
    };
    for (size_t i = 1; i < points_.size(); ++i) {
        float t0 = along_[i - 1], t1 = along_[i];
        out.AddSegment(points_[i - 1], points_[i], widthAt(t0), widthAt(t1), gradient_.Evaluate(t0),
                       gradient_.Evaluate(t1), t0, t1);
    }
    if (cornerVertices_ > 0)
        for (size_t i = 1; i + 1 < points_.size(); ++i)
            dot(i);
    if (capVertices_ > 0) {
        dot(0);
        dot(points_.size() - 1);
    }
}

} // namespace engine
