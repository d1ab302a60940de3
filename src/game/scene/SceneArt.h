// Drawing helpers of the game scene's builders: colours written as "#RRGGBB", world shapes and sprites added
// as child objects, and pictures generated in code (vertical and horizontal gradients) for the sky and the
// bars.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"

namespace scene_art {

// "#RRGGBB" or "#RRGGBBAA" with an alpha multiplier; white for a text that is not a colour.
engine::Color Hex(const char* text, float alpha = 1.0f);
// The colour scaled towards black (factor < 1) or white (factor > 1), alpha kept.
engine::Color Shade(engine::Color c, float factor);

// A child object named `name` under `parent` at this local position, turned `rotation` degrees about z.
engine::GameObject& Child(engine::Transform& parent, std::string name, engine::Vector3 local = {},
                          float rotation = 0);

struct ShapeSpec {
    engine::ShapeKind kind = engine::ShapeKind::Circle;
    engine::Vector2 size{1, 1};
    engine::Color color = engine::Color::white();
    int order = 0;
    engine::Vector3 local{};
    float rotation = 0;     // degrees about z
    float cornerRadius = 0; // rounded rectangles
};
// A child object named `name` under `parent` drawing one shape.
engine::ShapeRenderer& AddShape(engine::Transform& parent, std::string name, const ShapeSpec& spec);
struct SpriteSpec {
    engine::Vector2 size{}; // world units; (0, 0): the sprite's own size
    engine::Color tint = engine::Color::white();
    int order = 0;
    engine::Vector3 local{};
    float rotation = 0; // degrees about z
    bool additive = false;
};
// A child object named `name` under `parent` drawing one sprite.
engine::SpriteRenderer& AddSprite(engine::Transform& parent, std::string name,
                                  std::shared_ptr<engine::Sprite> sprite, const SpriteSpec& spec);
// The sprite when there is one, else the shape: the picture or its code-made stand-in.
engine::Renderer& AddPicture(engine::Transform& parent, std::string name,
                             std::shared_ptr<engine::Sprite> sprite, const SpriteSpec& spec,
                             const ShapeSpec& fallback);
// The shared additive material that makes glows shine.
const std::shared_ptr<engine::Material>& GlowMaterial();

// A gold coin (a disc with a darker rim and a light spot), drawn into a texture of its own.
std::shared_ptr<engine::Sprite> CoinSprite();

// A picture fading from `from` to `to`: bottom to top when vertical, left to right otherwise.
std::shared_ptr<engine::Sprite> GradientSprite(std::string name, engine::Color from, engine::Color to,
                                               bool vertical);

} // namespace scene_art
