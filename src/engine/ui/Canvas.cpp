/*
 * Turns the graphics of one branch of the UI into screen-pixel quads, and keeps the canvas known
 * to the UI system and the renderer while it is enabled. BuildGeometry walks the branch and adds
 * the visible graphics' states and quads to geometry_. The quads stay on the graphic together with
 * the inputs they were built from, so an unchanged graphic costs a comparison instead of a
 * rebuild. geometry() builds on the first request of a frame and hands back that result for the
 * rest of it.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/internal/CanvasLayer.h"
#include "engine/ui/internal/CanvasWalk.h"
#include "engine/ui/internal/ScreenQuads.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine {

using ui_internal::Bounds;
using ui_internal::Multiply;

void Canvas::Awake() {
    // FitScreen uses the rect transform without testing for null, so an object lacking one is
    // refused here.
    if (!gameObject().rectTransform())
        throw std::logic_error("a Canvas needs a UI object: create " + name() + " with GameObject::CreateUI");
}

// Defaulted here rather than in the header, where CanvasLayer is only declared: the unique_ptr
// member needs the whole type to delete it.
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
    // The renderer was given a reference to the layer, so the layer is removed from it before
    // being destroyed.
    if (layer_) {
        layer_->render().RemoveScreenLayer(*layer_);
        layer_.reset();
    }
}

Canvas* Canvas::parentCanvas() const {
    // Disabled canvases are stepped over: a canvas whose nearest enabled ancestor is two levels up
    // is nested in that one.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

int Canvas::effectiveSortingOrder() const {
    // The climb ends at the first canvas that overrides sorting or has no parent: an order of 9
    // without the override below a root at 5 draws at 5.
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
    // The scale is compared too, so a change to the scaler's settings refits the canvas on an
    // unchanged screen.
    if (width == fittedWidth_ && height == fittedHeight_ && scale == fittedScale_) return;
    fittedWidth_ = width;
    fittedHeight_ = height;
    fittedScale_ = scaleFactor_ = scale;
    RectTransform& rt = *gameObject().rectTransform();
    // A 1080 x 1920 screen at scale 1.5 gives a 720 x 1280 rectangle centred on (540, 960), which
    // the local scale brings back to 1080 x 1920. Both anchors share one point, so the size delta
    // is the whole size.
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

namespace {

ScreenPlacement PlacementOf(Graphic& g, const ui_internal::BranchState& state) {
    const Matrix4x4& m = g.transform().localToWorldMatrix();
    return {m.m[0][0],     m.m[1][0],   m.m[2][0] * 0.0f, m.m[3][0],     m.m[0][1],
            m.m[1][1],     m.m[2][1] * 0.0f, m.m[3][1],   g.tint(),      state.alpha,
            state.clipped, state.clipped ? state.clip : Rect{}};
}

} // namespace

// BuildGeometry's stale test reads back these fields: an input that affects the quads has to be
// stored here and compared there, or old quads go on being drawn.
void Canvas::KeepScreenQuads(Graphic& g, const ui_internal::BranchState& state, uint64_t version, bool glyphs) {
    Graphic::ScreenQuads& out = g.screen_;
    out.glyphs = glyphs;
    out.valid = true;
    out.meshBuild = g.rebuildCount();
    out.transformVersion = version;
    out.tint = g.tint();
    out.alpha = state.alpha;
    out.clipped = state.clipped;
    out.clip = state.clipped ? state.clip : Rect{};
    ++out.builds;
}

// Turns a graphic's mesh into screen pixels: its world matrix, the tint and the branch's alpha applied, and
// the quads wholly outside the clip dropped rather than drawn and scissored away.
void Canvas::BuildScreenQuads(Graphic& g, const ui_internal::BranchState& state, uint64_t version) {
    Graphic::ScreenQuads& out = g.screen_;
    // Read directly, without a refresh: BuildGeometry has already called mesh() on the way here.
    const auto& mesh = g.mesh_;
    const ScreenPlacement at = PlacementOf(g, state);
    const float scale = g.transform().lossyScale().x;
    const size_t count = mesh.size() / 4 * 4;
    out.glyphVertices.clear();
    out.vertices.resize(count);
    out.shapes = false;
    size_t kept = 0;
    // Neighbouring vertices mostly share a colour: pack it once.
    Color lastColor;
    uint32_t packed = 0;
    bool havePacked = false;
    for (size_t i = 0; i < count; i += 4) {
        // Quads are written at the end of those kept, so the next one overwrites a dropped quad:
        // with the second of three outside the clip, the third lands at index 4 and 8 vertices
        // remain.
        UIVertex* q = &out.vertices[kept];
        bool shape = false;
        for (size_t k = 0; k < 4; ++k) {
            const UILocalVertex& lv = mesh[i + k];
            // Matrix4x4::MultiplyPoint3x4 of (x, y, 0), term for term.
            const float x = lv.position.x, y = lv.position.y;
            const float px = at.m00 * x + at.m10 * y + at.z0 + at.m30;
            const float py = at.m01 * x + at.m11 * y + at.z1 + at.m31;
            if (!havePacked || !(lv.color == lastColor)) {
                havePacked = true;
                lastColor = lv.color;
                packed = UIGeometry::Pack(Multiply(lv.color, at.tint, at.alpha));
            }
            if (lv.shape == UIShape::None) {
                q[k] = {px, py, lv.uv.x, lv.uv.y, packed, 0, 0, 0, 0};
            } else {
                // For a shape uv is the offset from its centre, not a texture position, so it
                // grows with the scale like the half size and radius: a radius of 8 at scale 1.5
                // becomes 12.
                shape = true;
                q[k] = {px,
                        py,
                        lv.uv.x * scale,
                        lv.uv.y * scale,
                        packed,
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
    KeepScreenQuads(g, state, version, false);
}

void Canvas::BuildGeometry() {
    geometryFrame_ = Time::frameCount();
    geometry_.Clear();
    auto visit = [this](GameObject& o, const ui_internal::BranchState& state) {
        Graphic* g = o.GetComponent<Graphic>();
        if (!g || !g->enabled() || state.alpha <= 0.0f) return;
        // A label finds its font when it first lays out: until then it has neither glyphs nor a mesh.
        if (!g->glyphAtlas() && g->mesh().empty()) return;
        const GlyphAtlas* glyphs = g->glyphAtlas();
        if (glyphs) g->Refresh(); // its glyph quads are written without the mesh
        // A graphic whose mesh, pose, tint and branch are as they were keeps its quads from last time.
        const Graphic::ScreenQuads& quads = g->screen_;
        const uint64_t version = g->transform().version();
        // rebuildCount() is current by now, through mesh() or Refresh() above. Texture and
        // material are left out because SetState passes them afresh each time.
        const bool stale = !quads.valid || quads.meshBuild != g->rebuildCount() ||
                           quads.transformVersion != version || quads.tint != g->tint() ||
                           quads.alpha != state.alpha || quads.clipped != state.clipped ||
                           (state.clipped && quads.clip != state.clip) || quads.glyphs != (glyphs != nullptr);
        geometry_.SetState(g->mainTexture(), glyphs, g->material(), state.clipped, state.clip);
        if (glyphs) {
            // Glyphs are plain quads within the atlas: written once, in the vertex the renderer uploads.
            if (stale) {
                g->screen_.vertices.clear();
                g->screen_.shapes = false;
                g->PopulateGlyphQuads(PlacementOf(*g, state), g->screen_.glyphVertices);
                KeepScreenQuads(*g, state, version, true);
            }
            geometry_.AddQuads(quads.glyphVertices.data(), quads.glyphVertices.size() / 4);
            return;
        }
        if (stale) BuildScreenQuads(*g, state, version);
        geometry_.AddQuads(quads.vertices.data(), quads.vertices.size() / 4, quads.shapes);
    };
    ui_internal::WalkCanvas(*this, visit);
}

} // namespace engine
