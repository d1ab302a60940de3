// The renderer: frame step 6 draws the world through every enabled camera (by depth), then the screen
// layers (the UI's canvases, by sorting order), then fulfils frame captures and screenshots.
//
//   engine.AddSystem<engine::RenderSystem>();          // at set-up, windowed or headless
//   auto& sprite = object.AddComponent<engine::SpriteRenderer>();
//   sprite.SetSprite(engine::Sprite::Create(RenderSystem::Get().textures().Load(loader, path).texture));
//
// Without a drawable display (headless runs) Render() returns at once: nothing is built or drawn, and
// captures and screenshots finish empty-handed. Cameras still convert between screen and world.
//
// Batching: after sorting, consecutive draws with the same material, texture and clip rectangle are one
// draw call; sprites of one atlas therefore cost one call however many there are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DisplayBackend.h"
#include "engine/core/EngineSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/TextureCache.h"

namespace engine {

class Camera;
class Renderer;

namespace render_internal {
class GlDevice;
struct RenderTarget;
} // namespace render_internal

// Something drawn in screen pixels after the world (a UI canvas). Emit appends geometry in pixels with the
// origin at the bottom left of the screen. Layers may add or remove layers from inside Emit: new ones are
// drawn from the next frame, removed ones are skipped.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    virtual int sortingOrder() const = 0;
    virtual void Emit(DrawList& out, int screenWidth, int screenHeight) = 0;
};

// A picture of the world made once, at the end of the world pass of the frame it was asked in, drawn
// through an effect (a blur) at a fraction of the screen's size. The texture's first row is the top, so
// it draws the right way up as a sprite or a UI picture.
class FrameCapture {
public:
    bool done() const { return done_; }
    // Null until done, and in headless runs.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    friend class RenderSystem;
    std::shared_ptr<Material> effect_;
    int downscale_ = 1;
    bool done_ = false;
    std::shared_ptr<Texture> texture_;
};

class RenderSystem final : public EngineSystem {
public:
    // The running engine's renderer; a set-up fault (logic_error) when it is not installed.
    static RenderSystem& Get();

    RenderSystem();
    ~RenderSystem() override;

    TextureCache& textures() { return textures_; }
    // The material of renderers without one: "Sprites/Default", white.
    const std::shared_ptr<Material>& defaultMaterial() const { return defaultMaterial_; }
    const std::shared_ptr<Texture>& whiteTexture() const { return white_; }

    // Sorting layers from back to front. "Default" is added at the front of the list if it is missing. A
    // renderer naming a layer that is not in the list sorts with "Default" and the name is warned about once.
    void SetSortingLayers(std::vector<std::string> names);
    const std::vector<std::string>& sortingLayers() const { return layers_; }
    int SortingLayerValue(std::string_view name);

    void AddScreenLayer(ScreenLayer& layer);
    void RemoveScreenLayer(ScreenLayer& layer);

    // Asks for a capture of this frame's world through `effect` (null: a plain copy), at 1 / downscale
    // of the screen's size. Ask once when a screen that needs it opens; show the texture from then on.
    std::shared_ptr<FrameCapture> CaptureFrame(std::shared_ptr<Material> effect, int downscale = 2);

    // Writes this frame as a PNG once it is drawn; `done` gets (true, "") or (false, reason). Headless
    // runs answer (false, ...) at once in this frame's render step.
    void RequestScreenshot(std::filesystem::path file, std::function<void(bool, const std::string&)> done);
    // Hands this frame's pixels, once drawn, to `done` (an empty picture when there is none).
    void RequestFrame(std::function<void(const FramePixels&)> done);

    Camera* MainCamera() const;

    // What the last drawn frame cost.
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        size_t quads = 0;
    };
    const FrameStats& lastFrame() const { return stats_; }
    // Renderers registered (enabled and active), with the places of those that left since the last frame.
    size_t rendererSlots() const { return renderers_.size(); }
    // How many times the render list has been put in order: only when a renderer came or left or a sorting
    // key (layer, order in layer, depth) changed against the last order.
    uint64_t sortCount() const { return sorts_; }
    // The driver's renderer name; empty until the first drawn frame.
    const std::string& rendererName() const { return rendererName_; }

    // The sorted, batched geometry of what the camera sees. Render() uses it; tests read it headless.
    void BuildCamera(const Camera& camera, DrawList& out);

    void Render() override;
    void EndOfFrame() override;
    void Shutdown() override;

private:
    friend class Renderer;
    friend class Camera;
    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Compact();
    void RefreshOrder();
    bool EnsureDevice();
    void DrawCameras(int width, int height);
    void DrawScreenLayers(int width, int height);
    void FulfilCaptures(int width, int height);
    void TakeScreenshots();
    void FinishWithoutDisplay();

    TextureCache textures_;
    std::shared_ptr<Material> defaultMaterial_;
    std::shared_ptr<Texture> white_;
    std::vector<std::string> layers_{"Default"};
    uint64_t layersStamp_ = 1;
    std::vector<std::string> warnedLayers_;

    std::vector<Renderer*> renderers_; // null where one left; compacted before each walk
    std::vector<Camera*> cameras_;
    std::vector<ScreenLayer*> screenLayers_;
    bool compact_ = false;
    uint64_t nextSerial_ = 1;

    struct SortItem {
        int layer;
        int order;
        float depth;
        uint64_t serial;
        Renderer* renderer;
    };
    std::vector<SortItem> items_; // every registered renderer, in last frame's drawing order
    bool itemsStale_ = true;      // a renderer came or left since items_ was filled
    uint64_t sorts_ = 0;
    std::vector<Camera*> cameraOrder_;
    DrawList list_;

    std::vector<std::shared_ptr<FrameCapture>> captures_;
    std::vector<std::function<void(const FramePixels&)>> frameReaders_;

    std::unique_ptr<render_internal::GlDevice> device_;
    std::unique_ptr<render_internal::RenderTarget> sceneTarget_, pingTarget_, pongTarget_, captureSource_;
    bool deviceFailed_ = false;
    std::string rendererName_;
    FrameStats stats_;
};

} // namespace engine
