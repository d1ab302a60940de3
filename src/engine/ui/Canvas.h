// The root of a piece of UI drawn over the world in screen space. A root canvas covers the screen: its
// rectangle is the screen size divided by the scale factor (from a CanvasScaler on the same object, else 1)
// and it is scaled back up, so that its world space is screen pixels with the origin at the bottom left.
//
// Each frame the UI system builds the canvas's geometry: every active graphic below it in hierarchy
// order (later siblings on top), clipped by RectMask2D, faded by CanvasGroup. Canvases draw after the
// world, by sorting order (lower first). A canvas below another canvas is nested: it draws its own branch,
// at its own sorting order when it overrides sorting, else at its parent's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class ContentSizeFitter;
class Graphic;
class LayoutGroup;
namespace ui_internal {
class CanvasLayer;
struct BranchState;
} // namespace ui_internal

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    int sortingOrder = 0;
    bool overrideSorting = false;

    // The canvas above this one, or null for a root canvas.
    Canvas* parentCanvas() const;
    bool isRootCanvas() const { return parentCanvas() == nullptr; }
    // The sorting order it draws at.
    int effectiveSortingOrder() const;
    float scaleFactor() const { return scaleFactor_; }

    // The geometry of this frame: built in the drawing step when the display draws; without one (headless
    // runs), built when first asked for in the frame.
    const UIGeometry& geometry();
    // A root canvas: fits the screen of this size. Changes nothing when nothing changed.
    void FitScreen(int width, int height);
    void BuildGeometry();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class UISystem;
    void BuildScreenQuads(Graphic& graphic, const ui_internal::BranchState& state, uint64_t version);
    // Notes what a graphic's screen quads were built from.
    static void KeepScreenQuads(Graphic& graphic, const ui_internal::BranchState& state, uint64_t version,
                                bool glyphs);

    UIGeometry geometry_;
    int geometryFrame_ = -1; // the frame it was built in
    std::unique_ptr<ui_internal::CanvasLayer> layer_;
    float scaleFactor_ = 1.0f;
    int fittedWidth_ = -1, fittedHeight_ = -1;
    float fittedScale_ = -1.0f;
    // The enabled layout groups and fitters of its branch, in hierarchy order, as the UI system last found
    // them (at layoutStamp_).
    std::vector<Ref<LayoutGroup>> layoutGroups_;
    std::vector<Ref<ContentSizeFitter>> layoutFitters_;
    uint64_t layoutStamp_ = 0;
};

} // namespace engine
