#include "engine/ui/internal/CanvasLayer.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UISystem.h"

namespace engine::ui_internal {

// The canvas's vertices are the draw list's, field for field, so a batch is copied as it is.
static_assert(sizeof(UIVertex) == sizeof(DrawVertex) && offsetof(UIVertex, u) == offsetof(DrawVertex, u) &&
              offsetof(UIVertex, color) == offsetof(DrawVertex, color) &&
              offsetof(UIVertex, shape) == offsetof(DrawVertex, kind) &&
              offsetof(UIVertex, radius) == offsetof(DrawVertex, c));

// Returns null when the UI has no font library. After creation, pixels are uploaded again only
// when the atlas version differs from the stored one, and into the same Texture, so pointers given
// out earlier stay valid.
const Texture* RenderBridge::AtlasTexture(UISystem& ui) {
    FontLibrary* fonts = ui.fonts();
    if (!fonts) return nullptr;
    const GlyphAtlas& atlas = fonts->atlas();
    if (!atlas_)
        atlas_ = std::make_shared<Texture>("UI glyph atlas", atlas.width(), atlas.height(), atlas.pixels());
    else if (atlasVersion_ != atlas.version())
        atlas_->SetPixels(atlas.width(), atlas.height(), atlas.pixels());
    atlasVersion_ = atlas.version();
    return atlas_.get();
}

const Material* RenderBridge::MaterialFor(RenderSystem& render, UIMaterial kind) {
    if (kind == UIMaterial::Grey) {
        if (!grey_) grey_ = std::make_shared<Material>(Shader::Find("Sprites/Grey"));
        return grey_.get();
    }
    return render.defaultMaterial().get();
}

int CanvasLayer::sortingOrder() const {
    return canvas_.effectiveSortingOrder();
}

void CanvasLayer::Emit(DrawList& out, int, int) {
    ui_.EnsureBuilt();
    const UIGeometry& g = canvas_.geometry();
    RenderBridge& bridge = ui_.renderBridge();
    const auto& v = g.vertices();
    const auto& tv = g.texturedVertices();
    for (const UIBatch& b : g.batches()) {
        const Texture* texture = b.glyphs    ? bridge.AtlasTexture(ui_)
                                 : b.texture ? b.texture
                                             : render_.whiteTexture().get();
        std::optional<ClipRect> clip;
        if (b.clipped) {
            const int x0 = static_cast<int>(std::floor(b.clip.xMin())),
                      y0 = static_cast<int>(std::floor(b.clip.yMin()));
            const int x1 = static_cast<int>(std::ceil(b.clip.xMax())),
                      y1 = static_cast<int>(std::ceil(b.clip.yMax()));
            clip = ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        out.SetState(bridge.MaterialFor(render_, b.material), texture, clip);
        if (b.glyphs) {
            // Glyph quads come in the textured vertex already: copied as they are.
            const TexturedVertex* from = &tv[static_cast<size_t>(b.firstQuad) * 4];
            const size_t count = static_cast<size_t>(b.quadCount) * 4;
            if (out.AddTexturedQuads(b.quadCount, [&](TexturedVertex* to) {
                    std::memcpy(static_cast<void*>(to), from, count * sizeof(TexturedVertex));
                    return true;
                }))
                continue;
            // The list's batch holds full vertices already (its clip rounds to the one before).
            DrawVertex* to = out.AddQuads(b.quadCount, false);
            for (size_t i = 0; i < count; ++i)
                to[i] = DrawList::Unpacked(from[i]);
            continue;
        }
        const UIVertex* from = &v[static_cast<size_t>(b.firstQuad) * 4];
        const size_t count = static_cast<size_t>(b.quadCount) * 4;
        // Batches without shapes are textured quads, drawn as sprites are; those that reach past their
        // texture's edge keep their full vertices, as batches with shapes do.
        if (!b.shapes && out.AddTexturedQuads(b.quadCount, [&](TexturedVertex* to) {
                return DrawList::PackTextured(from, count, to);
            }))
            continue;
        std::memcpy(static_cast<void*>(out.AddQuads(b.quadCount, b.shapes)), from, count * sizeof(UIVertex));
    }
}

} // namespace engine::ui_internal
