// Draws a line through a list of points: a width that runs from the start width to the end width, a
// colour gradient along the line, points in world space or in the object's local space, and optionally
// round ends and round corners. Edges are anti-aliased.
#pragma once

#include <span>
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points are placed at the origin.
    void SetPositionCount(int count);
    // Indexes outside the list are ignored (reads give the origin).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> positions) {
        positions_.assign(positions.begin(), positions.end());
    }

    // True: points are world positions; false: they are in the object's local space and move with it.
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }

    float startWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }
    void SetWidth(float width) { startWidth_ = endWidth_ = width; }
    float widthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float m) { widthMultiplier_ = m; }

    const Gradient& colorGradient() const { return gradient_; }
    void SetColorGradient(Gradient gradient) { gradient_ = std::move(gradient); }
    Color startColor() const { return gradient_.Evaluate(0.0f); }
    Color endColor() const { return gradient_.Evaluate(1.0f); }
    // A two-key gradient from the start colour to the end colour.
    void SetColors(Color start, Color end) { gradient_ = Gradient(start, end); }

    // More than 0: the ends are round (a half disc of the end's width).
    int numCapVertices() const { return capVertices_; }
    void SetNumCapVertices(int n) { capVertices_ = n; }
    // More than 0: every inner point gets a round corner.
    int numCornerVertices() const { return cornerVertices_; }
    void SetNumCornerVertices(int n) { cornerVertices_ = n; }

    void Emit(DrawList& out) const override;

private:
    std::vector<Vector3> positions_;
    bool useWorldSpace_ = true;
    float startWidth_ = 1.0f, endWidth_ = 1.0f, widthMultiplier_ = 1.0f;
    Gradient gradient_;
    int capVertices_ = 0, cornerVertices_ = 0;
    mutable std::vector<Vector2> points_; // world points of the last Emit, kept for their capacity
    mutable std::vector<float> along_;
};

} // namespace engine
