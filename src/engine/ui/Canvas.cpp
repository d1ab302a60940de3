#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/internal/CanvasLayer.h"
#include "engine/ui/internal/CanvasWalk.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

Color Multiply(Color a, Color b, float alpha) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

// Screen-aligned bounds of four points.
template <typename Vertex> Rect Bounds(const Vertex* v) {
    float xmin = v[0].x, xmax = v[0].x, ymin = v[0].y, ymax = v[0].y;
    for (int i = 1; i < 4; ++i) {
        xmin = std::min(xmin, v[i].x);
        xmax = std::max(xmax, v[i].x);
        ymin = std::min(ymin, v[i].y);
        ymax = std::max(ymax, v[i].y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

} // namespace

void Canvas::Awake() {
    if (!gameObject().rectTransform())
        throw std::logic_error("a Canvas needs a UI object: create " + name() + " with GameObject::CreateUI");
}

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::OnEnable() {
    auto* ui = gameObject().engine().FindSystem<UISystem>();
    if (!ui) return;
    UISystem::LayoutChanged(); // it may now own branches another canvas laid out
    ui->Register(*this);
    if (auto* render = gameObject().engine().FindSystem<RenderSystem>()) {
        layer_ = std::make_unique<ui_internal::CanvasLayer>(*this, *ui, *render);
        render->AddScreenLayer(*layer_);
    }
}

void Canvas::OnTransformParentChanged() {
    UISystem::LayoutChanged(); // nested or not, its branch may belong to another canvas now
}

void Canvas::OnDisable() {
    UISystem::LayoutChanged();
    if (auto* ui = gameObject().engine().FindSystem<UISystem>()) ui->Unregister(*this);
    if (layer_) {
        layer_->render().RemoveScreenLayer(*layer_);
        layer_.reset();
    }
}

Canvas* Canvas::parentCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting) return sortingOrder;
    Canvas* parent = parentCanvas();
    return parent ? parent->effectiveSortingOrder() : sortingOrder;
}

void Canvas::FitScreen(int width, int height) {
    if (!isRootCanvas()) return;
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->enabled()
                            ? scaler->ScaleFactorFor(static_cast<float>(width), static_cast<float>(height))
                            : 1.0f;
    if (width == fittedWidth_ && height == fittedHeight_ && scale == fittedScale_) return;
    fittedWidth_ = width;
    fittedHeight_ = height;
    fittedScale_ = scaleFactor_ = scale;
    RectTransform& rt = *gameObject().rectTransform();
    rt.SetLocalScale({scale, scale, 1});
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition({static_cast<float>(width) / 2, static_cast<float>(height) / 2});
    rt.SetSizeDelta({static_cast<float>(width) / scale, static_cast<float>(height) / scale});
}

const UIGeometry& Canvas::geometry() {
    if (geometryFrame_ != Time::frameCount()) BuildGeometry();
    return geometry_;
}

// Turns a graphic's mesh into screen pixels: its world matrix, the tint and the branch's alpha applied, and
// the quads wholly outside the clip dropped rather than drawn and scissored away.
void Canvas::BuildScreenQuads(Graphic& g, const ui_internal::BranchState& state, uint64_t version) {
    Graphic::ScreenQuads& out = g.screen_;
    const auto& mesh = g.mesh_;
    const Matrix4x4& m = g.transform().localToWorldMatrix();
    const float scale = g.transform().lossyScale().x;
    const Color tint = g.tint();
    const size_t count = mesh.size() / 4 * 4;
    out.shapes = false;
    size_t kept = 0;
    // Matrix4x4::MultiplyPoint3x4 of (x, y, 0), term for term, with the matrix read once: the stores
    // below could otherwise alias it.
    const float m00 = m.m[0][0], m10 = m.m[1][0], z0 = m.m[2][0] * 0.0f, m30 = m.m[3][0];
    const float m01 = m.m[0][1], m11 = m.m[1][1], z1 = m.m[2][1] * 0.0f, m31 = m.m[3][1];
    // Neighbouring vertices mostly share a colour (a quad's four always do in text): pack it once. The
    // colours are compared bit for bit (the same bits pack the same).
    uint64_t last[2] = {};
    uint32_t packed = 0;
    bool havePacked = false;
    auto pack = [&](const Color& color) {
        uint64_t bits[2];
        static_assert(sizeof bits == sizeof color);
        std::memcpy(bits, &color, sizeof bits);
        if (!havePacked || bits[0] != last[0] || bits[1] != last[1]) {
            havePacked = true;
            last[0] = bits[0];
            last[1] = bits[1];
            packed = UIGeometry::Pack(Multiply(color, tint, state.alpha));
        }
        return packed;
    };
    out.glyphs = g.glyphAtlas() != nullptr;
    if (out.glyphs) {
        // Glyphs are plain quads within the atlas: written once, in the vertex the renderer uploads.
        out.vertices.clear();
        out.glyphVertices.resize(count);
        for (size_t i = 0; i < count; i += 4) {
            TexturedVertex* q = &out.glyphVertices[kept];
            for (size_t k = 0; k < 4; ++k) {
                const UILocalVertex& lv = mesh[i + k];
                const float x = lv.position.x, y = lv.position.y;
                q[k] = {m00 * x + m10 * y + z0 + m30, m01 * x + m11 * y + z1 + m31, DrawList::Fraction(lv.uv.x),
                        DrawList::Fraction(lv.uv.y), pack(lv.color)};
            }
            if (state.clipped && !Bounds(q).Overlaps(state.clip)) continue;
            kept += 4;
        }
        out.glyphVertices.resize(kept);
    } else {
        out.glyphVertices.clear();
        out.vertices.resize(count);
        for (size_t i = 0; i < count; i += 4) {
            UIVertex* q = &out.vertices[kept];
            bool shape = false;
            for (size_t k = 0; k < 4; ++k) {
                const UILocalVertex& lv = mesh[i + k];
                const float x = lv.position.x, y = lv.position.y;
                const float px = m00 * x + m10 * y + z0 + m30;
                const float py = m01 * x + m11 * y + z1 + m31;
                if (lv.shape == UIShape::None) {
                    q[k] = {px, py, lv.uv.x, lv.uv.y, pack(lv.color), 0, 0, 0, 0};
                } else {
                    shape = true;
                    q[k] = {px,
                            py,
                            lv.uv.x * scale,
                            lv.uv.y * scale,
                            pack(lv.color),
                            static_cast<float>(lv.shape),
                            lv.half.x * scale,
                            lv.half.y * scale,
                            lv.radius * scale};
                }
            }
            if (state.clipped && !Bounds(q).Overlaps(state.clip)) continue;
            kept += 4;
            out.shapes |= shape;
        }
        out.vertices.resize(kept);
    }
    out.valid = true;
    out.meshBuild = g.rebuildCount();
    out.transformVersion = version;
    out.tint = tint;
    out.alpha = state.alpha;
    out.clipped = state.clipped;
    out.clip = state.clipped ? state.clip : Rect{};
    ++out.builds;
}

void Canvas::BuildGeometry() {
    geometryFrame_ = Time::frameCount();
    geometry_.Clear();
    auto visit = [this](GameObject& o, const ui_internal::BranchState& state) {
        Graphic* g = o.GetComponent<Graphic>();
        if (!g || !g->enabled() || state.alpha <= 0.0f) return;
        if (g->mesh().empty()) return;
        // A graphic whose mesh, pose, tint and branch are as they were keeps its quads from last time.
        const Graphic::ScreenQuads& quads = g->screen_;
        const uint64_t version = g->transform().version();
        const GlyphAtlas* glyphs = g->glyphAtlas();
        if (!quads.valid || quads.meshBuild != g->rebuildCount() || quads.transformVersion != version ||
            quads.tint != g->tint() || quads.alpha != state.alpha || quads.clipped != state.clipped ||
            (state.clipped && quads.clip != state.clip) || quads.glyphs != (glyphs != nullptr))
            BuildScreenQuads(*g, state, version);
        geometry_.SetState(g->mainTexture(), glyphs, g->material(), state.clipped, state.clip);
        if (quads.glyphs)
            geometry_.AddQuads(quads.glyphVertices.data(), quads.glyphVertices.size() / 4);
        else
            geometry_.AddQuads(quads.vertices.data(), quads.vertices.size() / 4, quads.shapes);
    };
    ui_internal::WalkCanvas(*this, visit);
}

} // namespace engine
