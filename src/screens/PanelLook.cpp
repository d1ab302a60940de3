#include "screens/PanelLook.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/OrbitraGameMgr.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "game/scene/ScenePictures.h"
#include "screens/PanelOpening.h"
#include "screens/ScreenWidgets.h"

namespace panel_look {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using scene_art::Hex;
namespace ui = engine::ui_build;

std::shared_ptr<engine::Sprite> Sprite(std::string_view name) {
    const ScenePictures* pictures = ScenePictures::Find();
    if (!pictures) return nullptr;
    if (!pictures->panels().loaded() && !pictures->sprites().loaded()) return nullptr;
    // The cell looks live in the panels' atlas; the game's own sprites (the balls, the gems) in its atlas.
    const bool game = name.starts_with("Ball/") && !name.ends_with("Locked") && !name.ends_with("Select");
    // Ball names skip the panels' atlas: "Ball/Solid" goes straight to the sprites, while
    // "Ball/SolidLocked" is tried in the panels first and in the sprites only when it is not
    // there.
    if (!game && pictures->panels().loaded())
        if (auto found = pictures->panels().Find(name)) return found;
    return pictures->sprites().loaded() ? pictures->sprites().Find(name) : nullptr;
}

std::shared_ptr<engine::Sprite> Flag(const OrbitraGameMgr& mgr, int countryId) {
    if (countryId >= 0 && countryId < static_cast<int>(mgr.flags.size()))
        if (const auto& flag = mgr.flags[static_cast<size_t>(countryId)]) return flag;
    return Sprite("Flag/Unknown");
}

void ClickSound(OrbitraGameMgr* mgr) {
    if (mgr) mgr->PlayAudio(OrbitraGameMgr::ClickBtnAudio);
}

engine::Image& Picture(GameObject& o, Color color, float cornerRadius, std::shared_ptr<engine::Sprite> sprite) {
    engine::Image& image = ui::Fill(o, color, cornerRadius);
    if (sprite) image.SetSprite(std::move(sprite));
    return image;
}

engine::Slider& Bar(GameObject& bar, Color track, engine::Image*& fill) {
    const Vector2 size = bar.rectTransform()->sizeDelta();
    Picture(bar, track, size.y / 2);
    // The area is 3 smaller on each side: a bar of 300 x 30 gets an area of 294 x 24, and a fill
    // with corners of 12, half its height.
    GameObject& area = ui::UIChild(bar.transform(), "FillArea", {0.5f, 0.5f}, {0, 0}, size - Vector2{6, 6});
    GameObject& f = ui::UIChild(area.transform(), "Fill", {0, 0}, {0, 0}, {0, 0});
    f.rectTransform()->SetAnchors({0, 0}, {0, 1});
    f.rectTransform()->SetPivot({0, 0.5f});
    fill = &Picture(f, Color::white(), (size.y - 6) / 2);
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.SetInteractable(false);
    slider.SetFillRect(f.rectTransform());
    return slider;
}

GameObject& Frame(engine::Transform& canvas, std::string name, Vector2 size, std::string_view title) {
    GameObject& frame = ui::Cover(canvas, name);
    frame.AddComponent<PanelOpening>();
    // The dim takes every touch, so nothing behind an open panel can be pressed.
    Picture(frame, Hex("#05081A", 0.72f)).raycastTarget = true;
    // Siblings draw in order, so the shadow is added before the panel to lie behind it. It is 12
    // wider on each side and 10 lower, so 22 show below the panel and 2 above.
    GameObject& shadow = ui::UIChild(frame.transform(), "Shadow", {0.5f, 0.5f}, {0, -10}, size + Vector2{24, 24});
    Picture(shadow, Hex("#000000", 0.35f), 36);
    GameObject& panel = ui::UIChild(frame.transform(), "Panel", {0.5f, 0.5f}, {0, 0}, size);
    Picture(panel, Hex("#1C2146", 0.92f), 24);
    GameObject& head = ui::UIChild(panel.transform(), "Title", {0.5f, 1}, {0, -70}, {size.x - 220, 80});
    ui::AddText(head, title, 56);
    return panel;
}

engine::Button& CloseButton(engine::Transform& panel) {
    engine::Button& close =
        screens::MakeButton(panel, "Close", {1, 1}, {-70, -70}, {88, 88}, {}, screens::ButtonStyle::Secondary);
    GameObject& cross = ui::Cover(close.transform(), "Cross");
    if (auto picture = Sprite("Panel/Close"))
        Picture(cross, Color::white(), 0, std::move(picture)).SetPreserveAspect(true);
    else
        ui::AddText(cross, "×", 48);
    return close;
}

} // namespace panel_look
