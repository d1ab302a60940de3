// The country picker's layout: the five continent tabs, the flag grid, the chosen country's name and the
// tick, and the flag button prefab.
#include <string>

#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "screens/PanelLook.h"
#include "screens/ScreenWidgets.h"
#include "screens/Panels.h"
#include "screens/UISelectCountry.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using scene_art::Hex;
namespace ui = engine::ui_build;
namespace look = panel_look;

namespace {

// Shared by the prefab and the grid, so that a flag button is built at the size of the cell it is
// laid out in.
constexpr Vector2 kFlagCell{96, 72};

// Makes a plain white button whose own image is both the flag and the touch target. It carries no
// country yet: the picture and the BtnAction with the id are for the code that makes the copies.
GameObject& MakeFlagButton(Transform* parent) {
    GameObject& root = ui::PrefabRoot(parent, "FlagButton", kFlagCell);
    engine::Image& flag = look::Picture(root, Color::white(), 6);
    flag.raycastTarget = true;
    auto& button = root.AddComponent<engine::Button>();
    button.pressScale = 0.94f;
    button.SetTargetGraphic(&flag);
    root.SetActive(true);
    return root;
}

} // namespace

// Call this before anything instantiates the prefab by name. The picker below stores only that
// name in copyItem, and the function given here builds a new button for each request.
void RegisterFlagButtonPrefab() {
    engine::Prefabs::Register(kFlagButtonPrefab, [](Transform* parent) -> GameObject& { return MakeFlagButton(parent); });
}

UISelectCountry& BuildCountryPanel(Transform& canvas) {
    GameObject& panel = look::Frame(canvas, "CountrySelect", {656, 1000}, "Your country");
    // Frame returns the inner panel, while the object to show and hide is its parent. The picker
    // goes on that parent, which is switched off first so that the panel is not on view while its
    // fields are empty; it is still off on return.
    GameObject& frame = panel.transform().parent()->gameObject();
    frame.SetActive(false);
    Transform& p = panel.transform();
    engine::Button& close = look::CloseButton(p);

    auto& picker = frame.AddComponent<UISelectCountry>();
    const std::shared_ptr<engine::Sprite> on = look::Sprite("Tab/Select"), off = look::Sprite("Tab/NoSelect");
    const char* captions[UISelectCountry::kContinents] = {"Asia", "Europe", "Africa", "America", "Oceania"};
    for (int k = 0; k < UISelectCountry::kContinents; ++k) {
        // The centres run -248, -124, 0, 124, 248. Tabs 116 wide leave gaps of 8, and the outer
        // edges at 306 stay inside the panel's half width of 328.
        const float x = -248.0f + 124.0f * static_cast<float>(k);
        engine::Button& tab = screens::MakeButton(p, std::string("Tab") + captions[k], {0.5f, 1}, {x, -170},
                                                  {116, 72}, captions[k], screens::ButtonStyle::Secondary, 24);
        auto* image = tab.gameObject().GetComponent<engine::Image>();
        // White lets a tab picture show in its own colours. Without the picture the button's
        // colour is kept, or the tab would be a blank white plate.
        if (on) image->SetColor(Color::white());
        // The second child is the tab's selection mark, a bar under its caption.
        GameObject& mark = ui::UIChild(tab.transform(), "Mark", {0.5f, 0}, {0, 8}, {60, 6});
        look::Picture(mark, Hex("#FFD34D"), 3);
        // The index is set explicitly because MakeButton may have added children of its own; a
        // child inserted ahead of the mark would push it out of second place.
        mark.transform().SetSiblingIndex(1);
        picker.BtnGrop[static_cast<size_t>(k)] = *image;
        picker.select[static_cast<size_t>(k)] = on;
        picker.noSelect[static_cast<size_t>(k)] = off;
        // The click sends this name, not the caption, so captions and _continentName must list the
        // continents in the same order. The images and sprites share the index k too.
        const std::string continent = picker._continentName[static_cast<size_t>(k)];
        // The handler outlives this loop, so it captures a Ref and a copy of the name by value,
        // and a click after the picker is gone does nothing.
        engine::Ref<UISelectCountry> target(picker);
        tab.onClick.Add([target, continent] {
            if (target) target->ClickContinent(continent);
        });
    }

    GameObject& grid = ui::UIChild(p, "FlagParent", {0.5f, 1}, {0, -500}, {576, 520});
    auto& layout = grid.AddComponent<engine::GridLayoutGroup>();
    layout.cellSize = kFlagCell;
    layout.spacing = {24, 24};
    layout.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    // Five cells of 96 and four gaps of 24 make 576, exactly the width of the grid; change these
    // numbers together.
    layout.constraintCount = 5;

    GameObject& nameFrame = ui::UIChild(p, "NameFrame", {0.5f, 0}, {0, 110}, {480, 80});
    look::Picture(nameFrame, Hex("#2A3170"), 40);
    GameObject& nameLabel = ui::Cover(nameFrame.transform(), "CountryName");
    engine::Text& countryName = ui::AddText(nameLabel, "", 36);

    // One tick serves the whole grid. It hangs on the panel rather than on a flag, and stays
    // hidden until a choice gives it a place.
    GameObject& tick = ui::UIChild(p, "SelecyTick", {0.5f, 0.5f}, {0, 0}, {44, 44});
    if (auto picture = look::Sprite("Country/Tick"))
        look::Picture(tick, Color::white(), 0, std::move(picture));
    else
        look::Picture(tick, Hex("#62E06A"), 22);
    tick.rectTransform()->SetPivot({0.5f, 0.5f});
    tick.SetActive(false);

    picker.close = close;
    picker.flagParent = grid.transform();
    picker.copyItem = kFlagButtonPrefab;
    picker.countryName = countryName;
    picker.selecyTick = tick.ref();
    return picker;
}
