/*
 * Ties a renderer's enabled time to the render system's list and flattens its transform into the
 * 2D axes its subclasses draw with.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Renderer::SetSortingLayerName(std::string name) {
    sortingLayer_ = std::move(name);
    // The cached layer place was resolved for the old name, so its stamp is dropped with it.
    layerStamp_ = 0;
}

const Texture* Renderer::DrawTexture() const {
    return material_ ? material_->mainTexture().get() : nullptr;
}

void Renderer::OnEnable() {
    if (Engine* engine = Engine::Current())
        if (RenderSystem* system = engine->FindSystem<RenderSystem>()) system->Register(*this);
}

void Renderer::OnDisable() {
    if (system_) system_->Unregister(*this);
}

Renderer::Pose Renderer::WorldPose() const {
    const Transform& t = transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    Vector3 s = t.lossyScale();
    // Scaled before rotating, so dropping z foreshortens: x scale 2 turned 60 degrees about y
    // gives right (1, 0).
    Vector3 right = q * Vector3{s.x, 0, 0};
    Vector3 up = q * Vector3{0, s.y, 0};
    return {{p.x, p.y}, {right.x, right.y}, {up.x, up.y}};
}

} // namespace engine
