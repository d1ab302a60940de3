/*
 * Runs the frame's drawing: Render() draws the cameras in depth order, fulfils captures from that
 * picture, draws the screen layers on top and then reads the finished frame for screenshots.
 * Renderers and screen layers that leave turn into null holes, which Compact closes before those
 * lists are walked. BuildCamera turns the sorted renderers into a DrawList for the GlDevice;
 * cameras and layers share one list, refilled for each. Capture and frame requests wait in queues
 * until Render(), which answers them even when nothing can be drawn.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlGlDisplay.h"
#include "engine/render/internal/GlDevice.h"

namespace engine {

using render_internal::GlDevice;
using render_internal::RenderTarget;

RenderSystem& RenderSystem::Get() {
    return Engine::Require().System<RenderSystem>();
}

RenderSystem::RenderSystem()
    : defaultMaterial_(Material::Colour(Color::white())), white_(Texture::Solid("white", 255, 255, 255, 255)),
      sceneTarget_(std::make_unique<RenderTarget>()), pingTarget_(std::make_unique<RenderTarget>()),
      pongTarget_(std::make_unique<RenderTarget>()), captureSource_(std::make_unique<RenderTarget>()) {}

// Defined here because the header only forward-declares GlDevice and RenderTarget, and unique_ptr
// needs the whole types to destroy them.
RenderSystem::~RenderSystem() {
    Shutdown();
}

void RenderSystem::SetSortingLayers(std::vector<std::string> names) {
    // SortingLayerValue falls back to the place of "Default", so the list must contain it.
    // {"Back", "Front"} becomes {"Default", "Back", "Front"}, which gives "Back" the value 1.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    layers_ = std::move(names);
    // A new stamp makes RefreshOrder look up every renderer's layer again. Stamps start at 1 here
    // and at 0 in a renderer, so a new renderer is looked up as well.
    ++layersStamp_;
}

int RenderSystem::SortingLayerValue(std::string_view name) {
    auto it = std::find(layers_.begin(), layers_.end(), name);
    if (it != layers_.end()) return static_cast<int>(it - layers_.begin());
    if (std::find(warnedLayers_.begin(), warnedLayers_.end(), name) == warnedLayers_.end()) {
        warnedLayers_.emplace_back(name);
        Debug::LogWarning("Sorting layer '" + std::string(name) +
                          "' is not defined: drawn with \"Default\" " +
                          "(define it with RenderSystem::SetSortingLayers)");
    }
    return static_cast<int>(std::find(layers_.begin(), layers_.end(), "Default") - layers_.begin());
}

// A second call does nothing. Each enable takes a fresh serial, so a renderer that is switched off
// and on again moves behind its equals in the sort and is drawn over them.
void RenderSystem::Register(Renderer& renderer) {
    if (renderer.system_ == this) return;
    renderer.system_ = this;
    renderer.enableSerial_ = nextSerial_++;
    renderer.slot_ = renderers_.size();
    renderers_.push_back(&renderer);
    itemsStale_ = true;
}

void RenderSystem::Unregister(Renderer& renderer) {
    if (renderer.system_ != this) return;
    renderer.system_ = nullptr;
    // A hole rather than an erase: the other renderers' slot_ values stay right, and leaving costs
    // the same however long the list is.
    renderers_[renderer.slot_] = nullptr;
    compact_ = true;
    itemsStale_ = true;
}

void RenderSystem::Register(Camera& camera) {
    if (camera.system_ == this) return;
    camera.system_ = this;
    camera.enableSerial_ = nextSerial_++;
    cameras_.push_back(&camera);
}

void RenderSystem::Unregister(Camera& camera) {
    if (camera.system_ != this) return;
    camera.system_ = nullptr;
    std::erase(cameras_, &camera);
}

void RenderSystem::AddScreenLayer(ScreenLayer& layer) {
    if (std::find(screenLayers_.begin(), screenLayers_.end(), &layer) == screenLayers_.end())
        screenLayers_.push_back(&layer);
}

void RenderSystem::RemoveScreenLayer(ScreenLayer& layer) {
    // The hole keeps the indexes steady for DrawScreenLayers when a layer is removed from inside
    // an Emit.
    std::replace(screenLayers_.begin(), screenLayers_.end(), &layer, static_cast<ScreenLayer*>(nullptr));
    compact_ = true;
}

void RenderSystem::Compact() {
    if (!compact_) return;
    std::erase(renderers_, nullptr);
    // Closing holes shifts the later entries: in {A, null, C}, C goes from slot 2 to 1. With its
    // old slot, Unregister would write to the wrong place.
    for (size_t i = 0; i < renderers_.size(); ++i)
        renderers_[i]->slot_ = i;
    std::erase(screenLayers_, nullptr);
    compact_ = false;
}

// The camera with the lowest depth, the one drawn first. Among equals the one enabled earliest
// wins, because only a strictly lower depth replaces it. Null when no camera is registered.
Camera* RenderSystem::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (!best || c->depth() < best->depth()) best = c;
    return best;
}

std::shared_ptr<FrameCapture> RenderSystem::CaptureFrame(std::shared_ptr<Material> effect, int downscale) {
    auto capture = std::make_shared<FrameCapture>();
    if (effect && effect->shader()->kind() != ShaderKind::PostEffect) {
        Debug::LogError("CaptureFrame: shader '" + effect->shader()->name() +
                        "' is not a post-effect shader: the frame is copied unchanged");
        effect = nullptr;
    }
    // From here on effect_ is set, so FulfilCaptures uses it without a check. The clamp keeps its
    // division by downscale_ away from zero and negative numbers.
    capture->effect_ = effect ? std::move(effect) : std::make_shared<Material>(Shader::Find("Hidden/Copy"));
    capture->downscale_ = std::max(downscale, 1);
    captures_.push_back(capture);
    return capture;
}

void RenderSystem::RequestScreenshot(std::filesystem::path file,
                                     std::function<void(bool, const std::string&)> done) {
    // The lambda owns the path and the callback until a later step runs it. An empty frame skips
    // SavePng, so the reason set here is the one that reaches `done`.
    RequestFrame([file = std::move(file), done = std::move(done)](const FramePixels& frame) {
        std::string error =
            frame.rgba.empty() ? "no picture: the display draws nothing (a headless run?)" : "";
        bool ok = !frame.rgba.empty() && SavePng(frame, file, error);
        if (done) done(ok, error);
    });
}

void RenderSystem::RequestFrame(std::function<void(const FramePixels&)> done) {
    frameReaders_.push_back(std::move(done));
}

namespace {

// Back to front: a renderer at z 5 comes before one at z 2. Serials are unique, so no two items
// tie and std::sort gives the same order each time. It is a template because SortItem is private
// to RenderSystem.
struct DrawsBefore {
    template <typename Item> bool operator()(const Item& a, const Item& b) const {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.serial < b.serial;
    }
};

} // namespace

// The keys are read again each frame in last frame's order; the list is sorted only when they are no
// longer in order, so a scene that stands still or moves within its plane is never sorted again.
void RenderSystem::RefreshOrder() {
    if (itemsStale_) {
        items_.clear();
        // The zeros are placeholders; the loop below fills in the real keys before they are
        // compared.
        for (Renderer* r : renderers_)
            items_.push_back({0, 0, 0.0f, r->enableSerial_, r});
        itemsStale_ = false;
    }
    bool ordered = true;
    for (size_t i = 0; i < items_.size(); ++i) {
        SortItem& item = items_[i];
        Renderer* r = item.renderer;
        // The layer's name is searched for only when the stamps differ; otherwise the number found
        // earlier is used.
        if (r->layerStamp_ != layersStamp_) {
            r->layerValue_ = SortingLayerValue(r->sortingLayer_);
            r->layerStamp_ = layersStamp_;
        }
        item.layer = r->layerValue_;
        item.order = r->sortingOrder_;
        item.depth = r->transform().position().z;
        // The item before already holds this frame's keys, so comparing neighbours is enough.
        // Depths 5, 3, 4 fail at the third item, as 4 must be drawn before 3.
        if (i > 0 && ordered && DrawsBefore{}(item, items_[i - 1])) ordered = false;
    }
    if (ordered) return;
    std::sort(items_.begin(), items_.end(), DrawsBefore{});
    ++sorts_;
}

void RenderSystem::BuildCamera(const Camera& camera, DrawList& out) {
    // Must run before RefreshOrder, which follows every pointer in renderers_ when it refills the
    // items.
    Compact();
    out.Clear();
    RefreshOrder();
    const uint32_t mask = camera.cullingMask();
    // Renderers enabled while this walk emits join from the next build; items_ is not touched until then.
    for (const SortItem& item : items_) {
        Renderer* r = item.renderer;
        if (r->system_ != this) continue; // disabled by an earlier renderer's Emit
        int layer = r->gameObject().layer;
        // Layer 3 is tested against mask bit 8. A layer outside 0 to 31 has no bit, and shifting
        // by it would be undefined, so the mask does not hide it.
        if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
        const Texture* texture = r->DrawTexture();
        // Set before Emit so that the geometry it appends belongs to this material and texture.
        // Plain colours get the white texture.
        out.SetState(r->material_ ? r->material_.get() : defaultMaterial_.get(),
                     texture ? texture : white_.get());
        r->Emit(out);
    }
}

// Creates the device at the first drawable frame. A failure is remembered, so the warning appears
// once and later frames give up at once.
bool RenderSystem::EnsureDevice() {
    if (device_) return true;
    if (deviceFailed_) return false;
    auto* display = dynamic_cast<SdlGlDisplay*>(&Engine::Require().display());
    if (!display || !display->drawable()) {
        deviceFailed_ = true;
        Debug::LogWarning("The display '" + std::string(Engine::Require().display().name()) +
                          "' has no OpenGL context: nothing is drawn");
        return false;
    }
    device_ = std::make_unique<GlDevice>(display->gl(), display->gles());
    rendererName_ = display->rendererName();
    return true;
}

void RenderSystem::Render() {
    Engine& engine = Engine::Require();
    // The drawable check comes first, so a display that cannot draw at the moment does not set
    // deviceFailed_ for good.
    if (!engine.display().drawable() || !EnsureDevice()) {
        FinishWithoutDisplay();
        return;
    }
    int width = engine.display().width(), height = engine.display().height();
    stats_ = {};
    device_->BeginFrame();
    DrawCameras(width, height);
    // Before the screen layers, so that a capture shows the world without the UI; screenshots come
    // last and include it.
    FulfilCaptures(width, height);
    DrawScreenLayers(width, height);
    TakeScreenshots();
}

void RenderSystem::DrawCameras(int width, int height) {
    // A copy, because an Emit may disable a camera and Unregister erases it from cameras_ at once.
    // The system_ check in the loop skips such a camera.
    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    std::stable_sort(cameraOrder_.begin(), cameraOrder_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    device_->BindScreen(width, height);
    if (cameraOrder_.empty()) device_->Clear(Color::black());
    for (Camera* camera : cameraOrder_) {
        if (camera->system_ != this) continue;
        std::vector<std::shared_ptr<Material>>& effects = camera->postEffects();
        // When the target cannot be had, the camera is drawn straight to the screen without its
        // effects.
        bool offscreen = !effects.empty() && device_->Ensure(*sceneTarget_, width, height, "camera image");
        if (offscreen) {
            // A camera that clears nothing draws over the earlier cameras' picture, so that
            // picture has to be in the target before the effects read it.
            if (camera->clearFlags() == CameraClearFlags::Nothing)
                device_->CopyScreenTo(*sceneTarget_, width, height);
            device_->Bind(*sceneTarget_);
        } else {
            device_->BindScreen(width, height);
        }
        if (camera->clearFlags() == CameraClearFlags::SolidColor) device_->Clear(camera->backgroundColor());
        BuildCamera(*camera, list_);
        stats_.drawCalls += device_->Draw(list_, camera->projection(), *defaultMaterial_, *white_);
        stats_.quads += list_.quadCount();
        ++stats_.cameras;
        if (!offscreen) continue;
        RenderTarget* source = sceneTarget_.get();
        for (size_t i = 0; i < effects.size(); ++i) {
            bool last = i + 1 == effects.size();
            // The two targets alternate so that no pass reads the one it writes. Three effects go
            // scene to ping, ping to pong, pong to screen; a single one goes from scene to screen.
            RenderTarget* target = i % 2 == 0 ? pingTarget_.get() : pongTarget_.get();
            if (last) {
                device_->BindScreen(width, height);
            } else {
                device_->Ensure(*target, width, height, "post-effect");
                device_->Bind(*target);
            }
            if (effects[i]) device_->ApplyEffect(*effects[i], *source->texture, false);
            ++stats_.drawCalls;
            if (!last) source = target;
        }
    }
    device_->BindScreen(width, height);
}

void RenderSystem::FulfilCaptures(int width, int height) {
    if (captures_.empty()) return;
    auto pending = std::move(captures_);
    captures_.clear();
    for (auto& capture : pending) {
        // A 1920 x 1080 screen at downscale 2 gives 960 x 540. The lower bound matters for tiny
        // windows, where the division can reach 0.
        int w = std::max(width / capture->downscale_, 1), h = std::max(height / capture->downscale_, 1);
        RenderTarget result;
        if (device_->Ensure(*captureSource_, w, h, "captured frame") &&
            device_->Ensure(result, w, h, "captured frame")) {
            device_->CopyScreenTo(*captureSource_, width, height);
            device_->Bind(result);
            device_->ApplyEffect(*capture->effect_, *captureSource_->texture, true);
            ++stats_.drawCalls;
            // Each capture has its own result target, so its texture is not drawn over by the next
            // one; only captureSource_ is reused.
            capture->texture_ = result.texture;
        }
        device_->Release(result);
        // Set on failure too, with a null texture, so that code waiting for done() does not wait
        // for ever.
        capture->done_ = true;
    }
    device_->BindScreen(width, height);
}

void RenderSystem::DrawScreenLayers(int width, int height) {
    // The sort below calls sortingOrder() through every pointer, so the holes have to be gone
    // first.
    Compact();
    if (screenLayers_.empty()) return;
    std::stable_sort(
        screenLayers_.begin(), screenLayers_.end(),
        [](const ScreenLayer* a, const ScreenLayer* b) { return a->sortingOrder() < b->sortingOrder(); });
    // Maps pixels to the -1 to 1 range: at width 800, x = 0 gives -1, 400 gives 0 and 800 gives 1.
    Camera::Projection pixels{2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height), -1.0f,
                              -1.0f};
    // Layers may add or remove layers while they emit: the walk stops at today's count and skips holes.
    size_t count = screenLayers_.size();
    for (size_t i = 0; i < count; ++i) {
        ScreenLayer* layer = screenLayers_[i];
        if (!layer) continue;
        list_.Clear();
        layer->Emit(list_, width, height);
        stats_.drawCalls += device_->Draw(list_, pixels, *defaultMaterial_, *white_);
        stats_.quads += list_.quadCount();
    }
}

void RenderSystem::TakeScreenshots() {
    if (frameReaders_.empty()) return;
    // Moved out before the calls, so a reader that asks for another frame joins the next frame's
    // queue instead of changing the list being walked.
    auto pending = std::move(frameReaders_);
    frameReaders_.clear();
    FramePixels frame;
    if (!Engine::Require().display().ReadFrame(frame)) frame = {};
    for (auto& reader : pending)
        if (reader) reader(frame);
}

// Answers everything that waits: captures are done without a texture, and readers get an empty
// picture, which RequestScreenshot reports as a failure.
void RenderSystem::FinishWithoutDisplay() {
    Compact(); // renderers that come and go leave gaps to close, drawn or not
    for (auto& capture : captures_)
        capture->done_ = true;
    captures_.clear();
    auto pending = std::move(frameReaders_);
    frameReaders_.clear();
    for (auto& reader : pending)
        if (reader) reader(FramePixels{});
}

void RenderSystem::EndOfFrame() {
    textures_.Sweep();
}

// The targets are released while the device still exists. The destructor calls this as well; after
// an earlier call device_ is null and that part is skipped. Requests still queued are dropped
// without their callbacks being run.
void RenderSystem::Shutdown() {
    if (device_) {
        for (RenderTarget* t :
             {sceneTarget_.get(), pingTarget_.get(), pongTarget_.get(), captureSource_.get()})
            device_->Release(*t);
        device_.reset();
    }
    captures_.clear();
    frameReaders_.clear();
}

} // namespace engine
