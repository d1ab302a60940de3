#include "app/WindowScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"

namespace app {

using namespace engine;

namespace {

Color Hex(const char* text, float alpha = 1.0f) {
    Color c;
    Color::TryParseHtml(text, c);
    c.a = alpha;
    return c;
}

ShapeRenderer& AddShape(const char* name, Vector3 position, ShapeKind kind, Vector2 size, Color color,
                        int order, Transform* parent = nullptr) {
    GameObject& object = GameObject::Create(name);
    if (parent) object.transform().SetParent(parent, false);
    object.transform().SetLocalPosition(position);
    auto& shape = object.AddComponent<ShapeRenderer>();
    shape.SetShape(kind);
    shape.SetSize(size);
    shape.SetColor(color);
    shape.SetSortingOrder(order);
    return shape;
}

// A pillar: an upper and a lower rounded block with a darker edge, the gap between them at `gapY`.
void AddPillar(float x, float gapY, float gap) {
    GameObject& pillar = GameObject::Create("Pillar");
    pillar.transform().SetPosition({x, 0, 0});
    const float width = 0.9f, height = 9.0f, edge = 0.04f;
    for (float side : {1.0f, -1.0f}) {
        float y = gapY + side * (gap * 0.5f + height * 0.5f);
        auto& rim = AddShape("Edge", {0, y, 0}, ShapeKind::RoundedRectangle,
                             {width + 2 * edge, height + 2 * edge}, Hex("#7F8AC2"), 1, &pillar.transform());
        rim.SetCornerRadius(0.22f);
        auto& block = AddShape("Block", {0, y, 0}, ShapeKind::RoundedRectangle, {width, height},
                               Hex("#D9E1FF", 0.9f), 2, &pillar.transform());
        block.SetCornerRadius(0.18f);
    }
}

} // namespace

// The camera shows 12.8 units from bottom to top (100 pixels a unit at 720 x 1280), centred on (0, 0):
// the ball sits at the centre of the screen, the pillar it hangs from at x 2.
void BuildWindowScene(Scene&) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographicSize(6.4f);
    camera.SetBackgroundColor(Hex("#141B3A"));

    // The sky: one wide line whose gradient runs from the bottom colour to the top colour.
    GameObject& sky = GameObject::Create("Sky");
    auto& gradient = sky.AddComponent<LineRenderer>();
    gradient.SetPositions(std::vector<Vector3>{{0, -7, 0}, {0, 7, 0}});
    gradient.SetWidth(40.0f);
    gradient.SetColors(Hex("#141B3A"), Hex("#2C2F6B"));
    gradient.SetSortingOrder(-100);

    for (int i = 0; i < 24; ++i) {
        float x = -3.4f + static_cast<float>((i * 37) % 68) / 10.0f;
        float y = -6.0f + static_cast<float>((i * 53) % 120) / 10.0f;
        float size = 0.05f + 0.03f * static_cast<float>(i % 3);
        AddShape("Star", {x, y, 0}, ShapeKind::Circle, {size, size}, Color{1, 1, 1, 0.35f + 0.1f * (i % 4)},
                 -50);
    }

    AddPillar(-2.5f, -1.5f, 3.2f);
    AddPillar(2.0f, 0.8f, 3.0f);
    AddPillar(6.5f, -0.5f, 3.1f);

    auto glow = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    glow->SetBlendMode(BlendMode::Additive);
    for (float x : {-0.2f, 4.2f}) {
        auto& halo =
            AddShape("ScoreGlow", {x, -2.2f, 0}, ShapeKind::Glow, {0.9f, 0.9f}, Hex("#FFD34D", 0.6f), 5);
        halo.SetSharedMaterial(glow);
        auto& diamond =
            AddShape("Score", {x, -2.2f, 0}, ShapeKind::RoundedRectangle, {0.28f, 0.28f}, Hex("#FFD34D"), 6);
        diamond.SetCornerRadius(0.04f);
        diamond.transform().SetLocalEulerAngles({0, 0, 45});
    }

    // The line from the ball up to the anchor under the pillar's upper block.
    GameObject& line = GameObject::Create("Line");
    auto& rope = line.AddComponent<LineRenderer>();
    rope.SetPositions(std::vector<Vector3>{{0, 0, 0}, {2.0f, 2.3f, 0}});
    rope.SetWidth(0.06f);
    rope.SetColors(Hex("#8FE8FF"), Hex("#FFFFFF", 0.8f));
    rope.SetNumCapVertices(4);
    rope.SetSortingOrder(8);

    auto& ballGlow = AddShape("BallGlow", {0, 0, 0}, ShapeKind::Glow, {1.4f, 1.4f}, Hex("#4FD8FF", 0.7f), 9);
    ballGlow.SetSharedMaterial(glow);
    AddShape("FiireSphere", {0, 0, 0}, ShapeKind::Circle, {0.5f, 0.5f}, Hex("#6FE3FF"), 10);
    AddShape("Highlight", {-0.08f, 0.08f, 0}, ShapeKind::Circle, {0.16f, 0.16f}, Color{1, 1, 1, 0.85f}, 11);
}

} // namespace app
