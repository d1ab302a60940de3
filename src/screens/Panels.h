// Builds the panels that open from the start screen, as an editor would lay them out at 720 x 1280 on the
// screens' canvas (the scaler fits them to other sizes). Each panel starts hidden and covers the screen
// with a dim that takes the touches behind it.
//
//   RegisterPanelPrefabs();                       // once per engine: cells, rows and flag buttons
//   StartPanels panels = BuildStartPanels(canvas);
//   panels.shop->SetActive(true);                 // what the start screen's shop button does
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Transform;
} // namespace engine

class UIOBSkin;
class UIRank;
class UISelectCountry;
class UIOBSet;

inline constexpr const char* kSkinCellPrefab = "Tetherorb/UIOBSkinItem";
inline constexpr const char* kScoreCellPrefab = "Tetherorb/UIScoreItem";
inline constexpr const char* kRankRowPrefab = "Tetherorb/UIRankItem";
inline constexpr const char* kFlagButtonPrefab = "Tetherorb/FlagButton";

void RegisterPanelPrefabs();

// The shop with its two pages and the upgrade widget.
UIOBSkin& BuildShopPanel(engine::Transform& canvas);
UIRank& BuildRankPanel(engine::Transform& canvas);
UISelectCountry& BuildCountryPanel(engine::Transform& canvas);
UIOBSet& BuildSetPanel(engine::Transform& canvas);

struct StartPanels {
    engine::Ref<engine::GameObject> shop, rank, country, set;
    // The settings panel's close button: the start screen's settings button opens and closes the panel,
    // so this one presses that button (the panel's dim keeps it out of reach).
    engine::Ref<engine::Button> setClose;
};
// All four, hidden, in the order they stack (the settings above the others).
StartPanels BuildStartPanels(engine::Transform& canvas);

class UIBeginOBView;
// Opens one of the start screen's panels by name: "shop", "pickups" (the shop on its second page),
// "rank", "country" or "set"; false for another name.
bool OpenPanel(UIBeginOBView& begin, std::string_view name);

// The row and flag-button prefabs (RegisterPanelPrefabs registers them with the shop's cells).
void RegisterRankRowPrefab();
void RegisterFlagButtonPrefab();
