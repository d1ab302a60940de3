/*
 * Builds the drawn pieces a scene is put together from: coloured shapes, sprites and pictures
 * generated pixel by pixel. Shapes and sprites both start in Child, which makes the object and
 * places it under its parent; the adders then attach a renderer and set its look. AddPicture picks
 * between the two adders, and glowing pieces share one lazily made material. The two picture
 * makers fill an RGBA byte buffer and hand it to a texture wrapped in a sprite.
 */
#include "game/scene/SceneArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"

namespace scene_art {

using engine::Color;

Color Hex(const char* text, float alpha) {
    // White is the starting value, so text that leaves `c` unwritten yields white. The given alpha
    // multiplies the colour's own and does not replace it.
    Color c = Color::white();
    Color::TryParseHtml(text, c);
    c.a *= alpha;
    return c;
}

// Up to 1 the factor scales each channel towards black; above 1 it closes that share of the
// distance to white. A channel of 0.4 becomes 0.2 at 0.5, 0.7 at 1.5 and 1 at 2; the clamp catches
// factors outside 0 to 2. Alpha is kept.
Color Shade(Color c, float factor) {
    auto f = [factor](float v) { return factor <= 1 ? v * factor : v + (1 - v) * (factor - 1); };
    return {std::clamp(f(c.r), 0.0f, 1.0f), std::clamp(f(c.g), 0.0f, 1.0f), std::clamp(f(c.b), 0.0f, 1.0f),
            c.a};
}

engine::GameObject& Child(engine::Transform& parent, std::string name, engine::Vector3 local,
                          float rotation) {
    engine::GameObject& o = engine::GameObject::Create(std::move(name));
    o.transform().SetParent(&parent, false);
    // Set after parenting, so the offset and the rotation count from the parent.
    o.transform().SetLocalPosition(local);
    if (rotation != 0) o.transform().SetLocalEulerAngles({0, 0, rotation});
    return o;
}

engine::ShapeRenderer& AddShape(engine::Transform& parent, std::string name, const ShapeSpec& spec) {
    auto& shape =
        Child(parent, std::move(name), spec.local, spec.rotation).AddComponent<engine::ShapeRenderer>();
    shape.SetShape(spec.kind);
    shape.SetSize(spec.size);
    shape.SetColor(spec.color);
    shape.SetSortingOrder(spec.order);
    if (spec.kind == engine::ShapeKind::RoundedRectangle) shape.SetCornerRadius(spec.cornerRadius);
    if (spec.kind == engine::ShapeKind::Glow) shape.SetSharedMaterial(GlowMaterial());
    return shape;
}

engine::SpriteRenderer& AddSprite(engine::Transform& parent, std::string name,
                                  std::shared_ptr<engine::Sprite> sprite, const SpriteSpec& spec) {
    auto& renderer =
        Child(parent, std::move(name), spec.local, spec.rotation).AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(std::move(sprite));
    renderer.SetSize(spec.size);
    renderer.SetColor(spec.tint);
    renderer.SetSortingOrder(spec.order);
    if (spec.additive) renderer.SetSharedMaterial(GlowMaterial());
    return renderer;
}

// Returns the common base class because the branches create different renderers. Without a sprite,
// `spec` is ignored entirely: position, rotation, size and order all come from `fallback`, so the
// two must be kept in step.
engine::Renderer& AddPicture(engine::Transform& parent, std::string name,
                             std::shared_ptr<engine::Sprite> sprite, const SpriteSpec& spec,
                             const ShapeSpec& fallback) {
    if (sprite) return AddSprite(parent, std::move(name), std::move(sprite), spec);
    return AddShape(parent, std::move(name), fallback);
}

// Made on the first call and shared from then on, so changing it at run time alters every piece
// that glows.
const std::shared_ptr<engine::Material>& GlowMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
        m->SetBlendMode(engine::BlendMode::Additive);
        return m;
    }();
    return material;
}

std::shared_ptr<engine::Sprite> GradientSprite(std::string name, Color from, Color to, bool vertical) {
    // Dividing by kSteps - 1 lets the first and last step reach the two end colours exactly.
    constexpr int kSteps = 64;
    const int width = vertical ? 2 : kSteps, height = vertical ? kSteps : 2;
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4));
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows run from the top: the bottom row is `from` in a vertical picture.
            float t =
                vertical ? 1.0f - static_cast<float>(y) / (kSteps - 1) : static_cast<float>(x) / (kSteps - 1);
            Color c = Color::Lerp(from, to, t);
            uint8_t* px = &rgba[static_cast<size_t>((y * width + x) * 4)];
            px[0] = byte(c.r), px[1] = byte(c.g), px[2] = byte(c.b), px[3] = byte(c.a);
        }
    // The name is copied here because the sprite takes it by move below.
    auto texture = std::make_shared<engine::Texture>(name, width, height, std::move(rgba));
    return std::make_shared<engine::Sprite>(texture, engine::TextureRect{0, 0, float(width), float(height)},
                                            engine::Vector2{0.5f, 0.5f}, 100.0f, std::move(name));
}

std::shared_ptr<engine::Sprite> CoinSprite() {
    const int n = 64;
    std::vector<uint8_t> px(static_cast<size_t>(n * n * 4), 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measured from pixel centres, so the disc is symmetric: column 0 gives -31.5 and
            // column 63 gives 31.5.
            const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Fades the edge over the last pixel of the radius: 1 up to d = 31, 0.5 at 31.5, 0
            // from 32 into the corners.
            const float alpha = std::clamp(n / 2.0f - d, 0.0f, 1.0f);
            Color c = d > n / 2.0f - 6 ? Hex("#C98A12") : Hex("#FFD34D");
            // A highlight of radius 8 around (-10, -10); it reaches about 22 from the centre,
            // short of the rim that starts beyond 26.
            const float sx = dx + 10, sy = dy + 10;
            if (sx * sx + sy * sy < 64) c = Hex("#FFF3C4");
            uint8_t* p = &px[static_cast<size_t>((y * n + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = static_cast<uint8_t>(alpha * 255);
        }
    return engine::Sprite::Create(std::make_shared<engine::Texture>("coin", n, n, std::move(px)));
}

} // namespace scene_art
