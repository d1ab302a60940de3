#include "screens/PanelLook.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/OrbitraGameMgr.h"
#include "game/scene/SceneArt.h"
#include "game/scene/ScenePictures.h"

namespace panel_look {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using scene_art::Hex;

std::shared_ptr<engine::Sprite> Sprite(std::string_view name) {
    const ScenePictures* pictures = ScenePictures::Find();
    if (!pictures) return nullptr;
    if (!pictures->panels().loaded() && !pictures->sprites().loaded()) return nullptr;
    // The cell looks live in the panels' atlas; the game's own sprites (the balls, the gems) in its atlas.
    const bool game = name.starts_with("Ball/") && !name.ends_with("Locked") && !name.ends_with("Select");
    if (!game && pictures->panels().loaded())
        if (auto found = pictures->panels().Find(name)) return found;
    return pictures->sprites().loaded() ? pictures->sprites().Find(name) : nullptr;
}

std::shared_ptr<engine::Sprite> Flag(const OrbitraGameMgr& mgr, int countryId) {
    if (countryId < 0 || countryId >= static_cast<int>(mgr.flags.size())) return Sprite("Flag/Unknown");
    const ScenePictures* pictures = ScenePictures::Find();
    if (!pictures) return nullptr;
    auto flag = pictures->Picture(mgr.flags[static_cast<size_t>(countryId)]);
    return flag ? flag : Sprite("Flag/Unknown");
}

void ClickSound(OrbitraGameMgr* mgr) {
    if (mgr) mgr->PlayAudio(OrbitraGameMgr::ClickBtnAudio);
}

GameObject& Child(engine::Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& o = GameObject::CreateUI(std::move(name));
    o.transform().SetParent(&parent, false);
    engine::RectTransform& r = *o.rectTransform();
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return o;
}

GameObject& Fill(engine::Transform& parent, std::string name) {
    GameObject& o = Child(parent, std::move(name), {0.5f, 0.5f}, {0, 0}, {0, 0});
    o.rectTransform()->SetAnchors({0, 0}, {1, 1});
    return o;
}

engine::Image& Picture(GameObject& o, Color color, float cornerRadius, std::shared_ptr<engine::Sprite> sprite) {
    auto& image = o.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetCornerRadius(cornerRadius);
    image.raycastTarget = false;
    if (sprite) image.SetSprite(std::move(sprite));
    return image;
}

engine::Text& Label(GameObject& o, std::string_view text, int fontSize, Color color, engine::TextAnchor align) {
    auto& t = o.AddComponent<engine::Text>();
    t.SetText(text);
    t.SetFontSize(fontSize);
    t.SetColor(color);
    t.SetAlignment(align);
    t.SetWrap(false);
    return t;
}

engine::Button& Button(engine::Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                       Color face, std::string_view caption, int fontSize) {
    GameObject& o = Child(parent, std::move(name), anchor, position, size);
    engine::Image& image = Picture(o, face, std::min(size.x, size.y) / 2);
    image.raycastTarget = true;
    auto& button = o.AddComponent<engine::Button>();
    button.pressScale = 0.94f;
    button.SetTargetGraphic(&image);
    if (!caption.empty()) Label(Fill(o.transform(), "Caption"), caption, fontSize);
    return button;
}

engine::Slider& Bar(GameObject& bar, Color track, engine::Image*& fill) {
    const Vector2 size = bar.rectTransform()->sizeDelta();
    Picture(bar, track, size.y / 2);
    GameObject& area = Child(bar.transform(), "FillArea", {0.5f, 0.5f}, {0, 0}, size - Vector2{6, 6});
    GameObject& f = Child(area.transform(), "Fill", {0, 0}, {0, 0}, {0, 0});
    f.rectTransform()->SetAnchors({0, 0}, {0, 1});
    f.rectTransform()->SetPivot({0, 0.5f});
    fill = &Picture(f, Color::white(), (size.y - 6) / 2);
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.SetInteractable(false);
    slider.SetFillRect(f.rectTransform());
    return slider;
}

GameObject& Frame(engine::Transform& canvas, std::string name, Vector2 size, std::string_view title) {
    GameObject& frame = Fill(canvas, name);
    // The dim takes every touch, so nothing behind an open panel can be pressed.
    Picture(frame, Hex("#05081A", 0.6f)).raycastTarget = true;
    GameObject& shadow = Child(frame.transform(), "Shadow", {0.5f, 0.5f}, {0, -10}, size + Vector2{24, 24});
    Picture(shadow, Hex("#000000", 0.35f), 36);
    GameObject& panel = Child(frame.transform(), "Panel", {0.5f, 0.5f}, {0, 0}, size);
    Picture(panel, Hex("#1C2146", 0.92f), 24);
    GameObject& head = Child(panel.transform(), "Title", {0.5f, 1}, {0, -70}, {size.x - 220, 80});
    Label(head, title, 56);
    return panel;
}

engine::Button& CloseButton(engine::Transform& panel) {
    engine::Button& close = Button(panel, "Close", {1, 1}, {-70, -70}, {88, 88}, Hex("#3A4180"));
    GameObject& cross = Fill(close.transform(), "Cross");
    if (auto picture = Sprite("Panel/Close"))
        Picture(cross, Color::white(), 0, std::move(picture)).SetPreserveAspect(true);
    else
        Label(cross, "×", 48);
    return close;
}

} // namespace panel_look
