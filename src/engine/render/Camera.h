// An orthographic side-view camera: it looks along +z at the x-y plane, centred on its object's position,
// showing `orthographicSize` world units above and below the centre and as many as the screen's aspect
// gives to either side. Cameras draw in order of depth; each clears to its background colour first unless
// told not to. A camera can follow a target, smoothed, on x, y or both, and optionally never backwards.
//
// Screen points are in pixels with the origin at the bottom left; their z is the distance along the view
// (world z minus the camera's z), as game code expects of screen and world conversions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSystem;
class Transform;

enum class CameraClearFlags { SolidColor, Nothing };

struct CameraFollow {
    float smoothing = 1.0f; // the fraction of the remaining distance closed each frame (1: at once)
    bool followX = true;
    bool followY = true;
    Vector2 offset{};            // added to the target's position
    bool neverBackwards = false; // the camera's x never decreases while following
};

class Camera final : public Component {
public:
    // The enabled camera with the lowest depth (the first enabled on a tie), or null.
    static Camera* main();

    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size > 0.0f ? size : orthographicSize_; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) { background_ = color; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Objects whose layer bit is set here are drawn by this camera.
    uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }

    // The screen this camera draws to, in pixels (the display's drawing surface, headless included).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World position to (0, 0) at the bottom left of the view and (1, 1) at the top right.
    Vector3 WorldToViewportPoint(Vector3 world) const;

    // Moves the camera towards the target in every LateUpdate until StopFollowing or the target goes.
    void Follow(Transform& target, CameraFollow settings = {});
    void StopFollowing();
    bool following() const { return static_cast<bool>(target_); }

    // Effects applied, in order, to what this camera drew, every frame it draws. For a picture that only
    // needs blurring once (a backdrop under a screen), use RenderSystem::CaptureFrame instead.
    std::vector<std::shared_ptr<Material>>& postEffects() { return postEffects_; }

    // The shader projection: world x, y to clip space as x * scale + offset.
    struct Projection {
        float scaleX, scaleY, offsetX, offsetY;
    };
    Projection projection() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class RenderSystem;

    float orthographicSize_ = 5.0f;
    Color background_{0.1f, 0.1f, 0.15f, 1.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    float depth_ = 0.0f;
    uint32_t cullingMask_ = 0xffffffffu;
    Ref<Transform> target_;
    CameraFollow follow_;
    std::vector<std::shared_ptr<Material>> postEffects_;
    uint64_t enableSerial_ = 0;
    RenderSystem* system_ = nullptr;
};

} // namespace engine
