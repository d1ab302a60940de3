#include "screens/ScreenWidgets.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "game/scene/SceneArt.h"

namespace screens {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using scene_art::Hex;

GameObject& Place(engine::Transform& parent, std::string name, Vector2 anchor, Vector2 position,
                  Vector2 size) {
    return scene_art::UIChild(parent, std::move(name), anchor, position, size);
}

GameObject& Cover(engine::Transform& parent, std::string name) {
    GameObject& o = Place(parent, std::move(name), {0.5f, 0.5f}, {0, 0}, {0, 0});
    o.rectTransform()->SetAnchors({0, 0}, {1, 1});
    return o;
}

engine::Image& Fill(GameObject& o, Color color, float cornerRadius) {
    auto& image = o.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetCornerRadius(cornerRadius);
    image.raycastTarget = false;
    return image;
}

engine::Text& Label(GameObject& o, std::string_view text, int fontSize, Color color,
                    engine::TextAnchor align) {
    return scene_art::AddText(o, text, fontSize, color, align);
}

engine::Button& MakeButton(engine::Transform& parent, std::string name, Vector2 anchor, Vector2 position,
                           Vector2 size, std::string_view label, ButtonStyle style, int fontSize) {
    GameObject& o = Place(parent, std::move(name), anchor, position, size);
    const Color face = style == ButtonStyle::Primary     ? Hex("#FF7444")
                       : style == ButtonStyle::Secondary ? Hex("#3A4180")
                                                         : Color{1, 1, 1, 0};
    engine::Image& image = Fill(o, face, size.y / 2);
    image.raycastTarget = true;
    if (!label.empty()) {
        GameObject& text = Cover(o.transform(), "Label");
        Label(text, label, fontSize);
    }
    auto& button = o.AddComponent<engine::Button>();
    button.SetTargetGraphic(&image);
    button.pressScale = 0.94f;
    return button;
}

engine::Text* ButtonLabel(engine::Button& button) {
    engine::Transform* label = button.transform().Find("Label");
    return label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
}

Vector2 ScreenCentre(const GameObject& o) {
    const engine::RectTransform* r = o.rectTransform();
    if (!r) return Vector2(o.transform().position());
    const engine::Rect rect = r->rect();
    return Vector2(r->TransformPoint({rect.x + rect.width / 2, rect.y + rect.height / 2, 0}));
}

} // namespace screens
