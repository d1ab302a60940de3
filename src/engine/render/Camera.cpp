/*
 * Derives the view from the object's position, orthographicSize_ and the display's aspect.
 * projection() turns them into a scale and an offset, on which the world-to-viewport-to-screen
 * chain is built; ScreenToWorldPoint does the inverse with its own arithmetic, so a change to one
 * direction needs the same change in the other. Enabling registers the camera with the render
 * system, and LateUpdate moves it after its target.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Camera* Camera::main() {
    Engine* engine = Engine::Current();
    RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr;
    return system ? system->MainCamera() : nullptr;
}

int Camera::pixelWidth() const {
    Engine* engine = Engine::Current();
    return engine ? engine->display().width() : 0;
}

int Camera::pixelHeight() const {
    Engine* engine = Engine::Current();
    return engine ? engine->display().height() : 0;
}

float Camera::aspect() const {
    int h = pixelHeight();
    // The fallback of 1 keeps halfW above zero, so projection() can still divide by it when there
    // is no engine or no height.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Camera::Projection Camera::projection() const {
    Vector3 c = transform().position();
    float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
    // Example: size 5, aspect 2 and centre x 3 give halfW 10, scaleX 0.1 and offsetX -0.3; world x
    // 13 lands on 1.3 - 0.3 = 1, the right edge.
    return {1.0f / halfW, 1.0f / halfH, -c.x / halfW, -c.y / halfH};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Projection p = projection();
    float nx = world.x * p.scaleX + p.offsetX, ny = world.y * p.scaleY + p.offsetY;
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, world.z - transform().position().z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 c = transform().position();
    int w = pixelWidth(), h = pixelHeight();
    float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
    // Pixels 0 to w become -1 to 1; a screen of zero width puts the point at the camera's centre.
    float nx = w > 0 ? screen.x / static_cast<float>(w) * 2.0f - 1.0f : 0.0f;
    float ny = h > 0 ? screen.y / static_cast<float>(h) * 2.0f - 1.0f : 0.0f;
    return {c.x + nx * halfW, c.y + ny * halfH, c.z + screen.z};
}

void Camera::Follow(Transform& target, CameraFollow settings) {
    target_ = Ref<Transform>(target);
    follow_ = settings;
}

void Camera::StopFollowing() {
    target_.Reset();
}

void Camera::LateUpdate() {
    Transform* target = target_.Get();
    if (!target) return;
    Vector3 here = transform().position();
    Vector3 goal = target->position();
    float t = Mathf::Clamp01(follow_.smoothing);
    Vector3 next = here;
    // With smoothing 0.25, a camera at 0 and a goal of 8 it moves to 2, then to 3.5.
    if (follow_.followX) next.x = Mathf::LerpUnclamped(here.x, goal.x + follow_.offset.x, t);
    if (follow_.followY) next.y = Mathf::LerpUnclamped(here.y, goal.y + follow_.offset.y, t);
    if (follow_.neverBackwards) next.x = std::max(next.x, here.x);
    if (!(next == here)) transform().SetPosition(next);
}

void Camera::OnEnable() {
    if (Engine* engine = Engine::Current())
        if (RenderSystem* system = engine->FindSystem<RenderSystem>()) system->Register(*this);
}

void Camera::OnDisable() {
    if (system_) system_->Unregister(*this);
}

} // namespace engine
