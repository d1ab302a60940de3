// Draws a canvas through the renderer: one screen layer per enabled canvas, at its sorting order. Its
// geometry is built by the UI system once a frame (by whichever of the UI and render steps comes first).
#pragma once

#include <memory>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UIGeometry.h"

namespace engine {
class Canvas;
class UISystem;
} // namespace engine

namespace engine::ui_internal {

// What every canvas layer shares: the glyph atlas as a texture (uploaded again when it changes) and the
// grey material.
class RenderBridge {
public:
    const Texture* AtlasTexture(UISystem& ui);
    const Material* MaterialFor(RenderSystem& render, UIMaterial kind);

private:
    std::shared_ptr<Texture> atlas_;
    uint64_t atlasVersion_ = 0;
    std::shared_ptr<Material> grey_;
};

class CanvasLayer final : public ScreenLayer {
public:
    CanvasLayer(Canvas& canvas, UISystem& ui, RenderSystem& render)
        : canvas_(canvas), ui_(ui), render_(render) {}
    int sortingOrder() const override;
    void Emit(DrawList& out, int screenWidth, int screenHeight) override;
    RenderSystem& render() const { return render_; }

private:
    Canvas& canvas_;
    UISystem& ui_;
    RenderSystem& render_;
};

} // namespace engine::ui_internal
