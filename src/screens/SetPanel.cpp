// The settings panel's layout: a row each for the sound and the vibration, with their switches; and the
// four panels together.
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "screens/PanelLook.h"
#include "screens/ScreenWidgets.h"
#include "screens/Panels.h"
#include "screens/UIBeginOBView.h"
#include "screens/UIOBSet.h"
#include "screens/UIOBSkin.h"
#include "screens/UIRank.h"
#include "screens/UISelectCountry.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using scene_art::Hex;
namespace ui = engine::ui_build;
namespace look = panel_look;

namespace {

// A row with its name and a switch; the switch's first child shows its state.
engine::Button& MakeToggle(Transform& panel, const char* name, const char* caption, float y) {
    // The row hangs from the panel's top centre, so `y` is negative and grows downwards. The two
    // callers use -200 and -330: 130 apart for rows 110 high, which leaves 20 between them.
    GameObject& row = ui::UIChild(panel, name, {0.5f, 1}, {0, y}, {480, 110});
    look::Picture(row, Hex("#2A3170"), 24);
    GameObject& label = ui::UIChild(row.transform(), "Name", {0, 0.5f}, {150, 0}, {240, 60});
    ui::AddText(label, caption, 36, Color::white(), engine::TextAnchor::MiddleLeft);
    GameObject& face = ui::UIChild(row.transform(), "Switch", {1, 0.5f}, {-100, 0}, {144, 88});
    // Alpha 0 keeps this image invisible while it still takes the presses, so the whole 144 by 88
    // area responds whatever the shape of the state picture drawn over it.
    engine::Image& hit = look::Picture(face, Color{1, 1, 1, 0});
    hit.raycastTarget = true;
    GameObject& state = ui::Cover(face.transform(), "State");
    look::Picture(state, Color::white(), 0).SetPreserveAspect(true);
    auto& button = face.AddComponent<engine::Button>();
    button.pressScale = 0.94f;
    button.SetTargetGraphic(&hit);
    return button;
}

} // namespace

// The component goes on the outer frame, not on the inner panel, so activating its object shows
// both. The frame is switched off before the component is added and its switches and pictures are
// linked; it then stays closed until the start screen opens it.
UIOBSet& BuildSetPanel(Transform& canvas) {
    GameObject& panel = look::Frame(canvas, "UISet", {560, 480}, "Settings");
    GameObject& frame = panel.transform().parent()->gameObject();
    frame.SetActive(false);
    Transform& p = panel.transform();
    engine::Button& voloum = MakeToggle(p, "Voloum", "Sound", -200);
    engine::Button& vibration = MakeToggle(p, "Vibration", "Vibration", -330);
    look::CloseButton(p);
    auto& set = frame.AddComponent<UIOBSet>();
    set.voloum = voloum;
    set.vibration = vibration;
    set.voloums = {look::Sprite("Set/SoundOn"), look::Sprite("Set/SoundOff")};
    set.vibrations = {look::Sprite("Set/VibrationOn"), look::Sprite("Set/VibrationOff")};
    return set;
}

StartPanels BuildStartPanels(Transform& canvas) {
    StartPanels panels;
    panels.shop = BuildShopPanel(canvas).gameObject().ref();
    panels.rank = BuildRankPanel(canvas).gameObject().ref();
    panels.country = BuildCountryPanel(canvas).gameObject().ref();
    panels.set = BuildSetPanel(canvas).gameObject().ref();
    // The path starts at the frame, which holds "Panel", which holds "Close". If it isn't found,
    // `setClose` stays empty and AttachScreens doesn't tie the close button to the start screen's
    // settings button.
    if (engine::Transform* close = panels.set->transform().Find("Panel/Close"))
        panels.setClose = engine::Ref<engine::Button>(close->gameObject().GetComponent<engine::Button>());
    // The gold stays in sight above an open panel: the shop spends it.
    if (engine::Transform* gold = canvas.Find("GoldPanel")) gold->SetAsLastSibling();
    return panels;
}

// Gives false for an unknown name and for a panel that was never linked. "shop" and "pickups" open
// the same object and differ only in the page shown.
bool OpenPanel(UIBeginOBView& begin, std::string_view name) {
    engine::Ref<engine::GameObject>* panel = name == "shop" || name == "pickups" ? &begin.uiShop
                                             : name == "rank"                    ? &begin.rankUI
                                             : name == "country"                 ? &begin.countrySelect
                                             : name == "set"                     ? &begin.uiSet
                                                                                 : nullptr;
    if (!panel || !*panel) return false;
    (*panel)->SetActive(true);
    // Done after the activation, so the page switch works on a shop that is already open.
    if (name == "pickups")
        if (auto* shop = (*panel)->GetComponent<UIOBSkin>()) shop->OpenScoreSkin();
    return true;
}
