/*
 * Caches a graphic's local mesh and rebuilds it when it is marked dirty, its rectangle changes or
 * MeshStale says so. Subclasses fill the mesh in OnPopulateMesh, and the two helpers add the
 * quads.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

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

const std::vector<UILocalVertex>& Graphic::mesh() {
    const Rect r = rectTransform().rect();
    if (dirty_ || r != builtRect_ || MeshStale()) {
        // Cleared before OnPopulateMesh, so a change marked during the build leads to another
        // rebuild on the next call.
        dirty_ = false;
        builtRect_ = r;
        mesh_.clear();
        OnPopulateMesh(mesh_);
        ++rebuilds_;
    }
    return mesh_;
}

bool Graphic::HitTest(Vector2 p) const {
    // The point is in the rectangle's local space, and all four edges count as inside.
    const Rect r = rectTransform().rect();
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

void Graphic::AddRect(std::vector<UILocalVertex>& out, Rect r, Color c, float u0, float v0, float u1,
                      float v1) {
    // Corners run from (min, min) by way of (max, min); Canvas reads the mesh in groups of four,
    // so a quad must always be added whole.
    out.push_back({{r.xMin(), r.yMin()}, {u0, v0}, c});
    out.push_back({{r.xMax(), r.yMin()}, {u1, v0}, c});
    out.push_back({{r.xMax(), r.yMax()}, {u1, v1}, c});
    out.push_back({{r.xMin(), r.yMax()}, {u0, v1}, c});
}

void Graphic::AddRoundedRect(std::vector<UILocalVertex>& out, Rect r, Color c, float radius) {
    const Vector2 h{r.width / 2, r.height / 2};
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    // The texture coordinates hold the offset from the centre instead: a 100 x 40 rectangle gets
    // half size (50, 20) and corners from (-50, -20) to (50, 20).
    for (const Vector2& p : corners)
        out.push_back({p, p - r.center(), c, UIShape::RoundedRectangle, h, radius});
}

} // namespace engine
