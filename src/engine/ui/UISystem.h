// The engine system of the UI: canvases, presses, drags, the wheel and keyboard focus, layout, and each
// canvas's geometry for the renderer.
//
// Frame step 3 (UIEvents): root canvases fit the screen, layout groups place their children, then the
// pointer: a press on a graphic that catches presses is claimed for the UI (game code does not see it,
// nor its drag or release) and goes to the handlers above the top-most graphic under the pointer
// (canvases by sorting order, then later siblings first); moving the held pointer past dragThreshold
// starts a drag; the release clicks when it is still over the pressed handler. The selected handler (an
// input field with focus) then gets this frame's keys and text.
// Frame step 6 (Render): fitting and layout again (Update may have changed things), then every enabled
// canvas builds its geometry; renderers read sortedCanvases().
//
// Handlers are user code: whatever they destroy or create, the system keeps only Refs across their calls
// and re-checks them after each. Installed with engine.AddSystem<UISystem>(); reached with Get().
#pragma once

#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Canvas;
class Component;
class ContentSizeFitter;
class FontLibrary;
class GameObject;
class Graphic;
class InputSystem;
class LayoutGroup;
class PointerHandler;
namespace ui_internal {
class RenderBridge;
}

struct RaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;

    // The running engine's UI system; a set-up fault (logic_error) when it is not installed.
    static UISystem& Get();
    static UISystem* Find();

    float dragThreshold = 10.0f; // screen pixels

    void UIEvents() override;
    void Render() override;
    void Shutdown() override;

    // Fits root canvases to the screen and runs the layout groups (both steps do this first).
    void PrepareCanvases();
    // Builds the geometry of every enabled canvas (the drawing step does this).
    void BuildGeometry();
    // Prepares and builds once a frame: the first of the UI's and the renderer's drawing steps does it.
    void EnsureBuilt();
    ui_internal::RenderBridge& renderBridge();
    // Enabled canvases, lowest sorting order first (ties in the order they were enabled).
    const std::vector<Canvas*>& sortedCanvases();

    // Graphics under a screen point that catch presses, top-most first. `out` is cleared first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastHit>& out);
    // The selected handler's component (focus), or null.
    Component* selected() const { return selected_.Get(); }
    // Gives focus to a handler's component (null: none); the old one is told first.
    void SetSelected(Component* component);

    // The font of every label; null only if it could not be opened (logged once).
    FontLibrary* fonts();

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // A layout group, a content size fitter or a canvas came, went or moved in the hierarchy: each canvas
    // finds its groups and fitters again before its next layout (until then it runs those it found last).
    static void LayoutChanged();

private:
    void HandlePress(InputSystem& input, Vector2 position);
    void HandleHeld(Vector2 position);
    void HandleRelease(Vector2 position);
    void HandleScroll(Vector2 position, Vector2 delta);
    void RunLayout(Canvas& canvas);

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<Ref<Canvas>> walk_;
    std::vector<RaycastHit> hits_;
    std::vector<Ref<LayoutGroup>> groups_;
    std::vector<Ref<ContentSizeFitter>> fitters_;

    Ref<Component> press_, drag_, selected_;
    bool pressActive_ = false, dragging_ = false, eligibleForClick_ = false;
    Vector2 pressPosition_, lastPosition_;

    uint64_t layoutStamp_ = 1; // a canvas whose lists were found at another stamp finds them again
    int builtFrame_ = -1;
    std::unique_ptr<ui_internal::RenderBridge> bridge_;
    std::unique_ptr<FontLibrary> fonts_;
    bool fontFailed_ = false;
};

} // namespace engine
