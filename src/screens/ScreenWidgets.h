// What the screens' layouts add to the UI-building helpers (engine/ui/UIBuild.h): buttons in the game's
// look (primary buttons orange, secondary indigo, white text), the dimmed card and the best-score line of
// the death and results screens, and where a finger presses a widget. Sizes are in the 720 x 1280
// reference layout; the canvas scaler fits them to the screen.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace screens {

enum class ButtonStyle { Primary, Secondary, Plain };

// A pill-shaped button (engine::ui_build::MakeButton) with the face of this style; its label, when there
// is one, is found with engine::ui_build::ButtonLabel.
engine::Button& MakeButton(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, std::string_view label,
                           ButtonStyle style = ButtonStyle::Primary, int fontSize = 40);

// A dim over the whole view ("Dim") and a rounded card ("Card", 600 wide, `height` tall, 60 above the
// centre) on it; the card is returned.
engine::GameObject& DimmedCard(engine::Transform& view, float height);
// The best score ("TopScore", gold, `y` above the card's centre) with its caption to its left; its text.
engine::Text& BestScoreLine(engine::Transform& card, float y);

// The centre of a rectangle on the screen, in the pointer's coordinates (where a finger presses it).
engine::Vector2 ScreenCentre(const engine::GameObject& o);

} // namespace screens
