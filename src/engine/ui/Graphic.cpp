/*
 * Holds a graphic's mesh and rebuilds it only when something it depends on has changed. Refresh
 * detects a new colour, a new rectangle or a stale mesh and counts it, mesh() then has
 * OnPopulateMesh write the vertices, and the helpers at the end append quads of four corners,
 * counter-clockwise from the bottom left.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/internal/ScreenQuads.h"

namespace engine {

void Graphic::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    dirty_ = true;
}

RectTransform& Graphic::rectTransform() const {
    RectTransform* rt = gameObject().rectTransform();
    if (!rt) throw std::logic_error("the graphic on " + name() + " needs a UI object (GameObject::CreateUI)");
    return *rt;
}

bool Graphic::Refresh() {
    const Rect r = rectTransform().rect();
    if (!dirty_ && r == builtRect_ && !MeshStale()) return false;
    dirty_ = false;
    builtRect_ = r;
    meshWritten_ = false;
    ++rebuilds_;
    return true;
}

const std::vector<UILocalVertex>& Graphic::mesh() {
    // Refresh reports a change once. If another caller has already taken that report, meshWritten_
    // still tells that the vertices are to be written.
    if (Refresh() || !meshWritten_) {
        mesh_.clear();
        OnPopulateMesh(mesh_);
        meshWritten_ = true;
    }
    return mesh_;
}

void Graphic::PopulateGlyphQuads(const ScreenPlacement& at, std::vector<TexturedVertex>& out) {
    const std::vector<UILocalVertex>& m = mesh();
    ui_internal::ScreenQuadWriter writer(at, out);
    writer.Begin(m.size() / 4);
    for (size_t i = 0; i + 4 <= m.size(); i += 4)
        writer.Add(&m[i]);
    writer.Finish();
}

bool Graphic::HitTest(Vector2 p) const {
    const Rect r = rectTransform().rect();
    // The point is in the rectangle's own local space, and all four edges count as inside.
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

void Graphic::AddRect(std::vector<UILocalVertex>& out, Rect r, Color c, float u0, float v0, float u1,
                      float v1) {
    out.push_back({{r.xMin(), r.yMin()}, {u0, v0}, c});
    out.push_back({{r.xMax(), r.yMin()}, {u1, v0}, c});
    out.push_back({{r.xMax(), r.yMax()}, {u1, v1}, c});
    out.push_back({{r.xMin(), r.yMax()}, {u0, v1}, c});
}

void Graphic::AddRoundedRect(std::vector<UILocalVertex>& out, Rect r, Color c, float radius) {
    const Vector2 h{r.width / 2, r.height / 2};
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    // The uv slot carries the offset from the centre: a 100 x 40 rectangle has corners at (-50,
    // -20) to (50, 20) and a half size of (50, 20).
    for (const Vector2& p : corners)
        out.push_back({p, p - r.center(), c, UIShape::RoundedRectangle, h, radius});
}

} // namespace engine
