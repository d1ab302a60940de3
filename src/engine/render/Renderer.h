// The base of everything drawn in the world: a component with a material, a sorting layer and an order in
// that layer. The render system draws the enabled renderers of active objects each frame, back to front
// by sorting layer, then order in layer, then distance (larger z first), then the order they were enabled,
// and batches consecutive draws that share a material and texture.
//
// A renderer joins the render system when it is enabled and leaves when disabled; subclasses that override
// OnEnable or OnDisable call these first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSystem;

class Renderer : public Component {
public:
    // Null: the render system's default material ("Sprites/Default", white).
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    const std::string& sortingLayerName() const { return sortingLayer_; }
    void SetSortingLayerName(std::string name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The texture the renderer draws with: its own picture, else the material's main texture; null for
    // plain colour.
    virtual const Texture* DrawTexture() const;
    // Appends this renderer's geometry, in world units.
    virtual void Emit(DrawList& out) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The object's world pose flattened to the drawing plane.
    struct Pose {
        Vector2 position;
        Vector2 right; // the object's x axis scaled by its x scale
        Vector2 up;    // the object's y axis scaled by its y scale
        Vector2 Apply(Vector2 local) const { return position + right * local.x + up * local.y; }
    };
    Pose WorldPose() const;

private:
    friend class RenderSystem;

    std::shared_ptr<Material> material_;
    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
    int layerValue_ = 0;        // the layer's place, resolved by the render system
    uint64_t layerStamp_ = 0;   // the render system's layer list the value was resolved against
    uint64_t enableSerial_ = 0; // ties in the sort go in enable order
    RenderSystem* system_ = nullptr;
    size_t slot_ = 0; // its place in the system's list while registered
};

} // namespace engine
