// Building blocks of the screens' layouts: rectangles placed against their parent, filled panels, labels
// and buttons in the game's look (panels #1C2146, primary buttons orange, secondary indigo, white text).
// Sizes are in the 720 x 1280 reference layout; the canvas scaler fits them to the screen.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"

namespace screens {

enum class ButtonStyle { Primary, Secondary, Plain };

// A UI child of `parent` anchored at one point of the parent's rectangle, its centre `position` from it.
engine::GameObject& Place(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size);
// Anchored to all four sides of the parent: it covers the parent.
engine::GameObject& Cover(engine::Transform& parent, std::string name);
// A filled rounded rectangle that does not catch presses.
engine::Image& Fill(engine::GameObject& o, engine::Color color, float cornerRadius = 0);
engine::Text& Label(engine::GameObject& o, std::string_view text, int fontSize,
                    engine::Color color = engine::Color::white(),
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A button with a face (the picture that catches presses) and a centred label; it sinks a little while
// held.
engine::Button& MakeButton(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, std::string_view label,
                           ButtonStyle style = ButtonStyle::Primary, int fontSize = 40);
// The label of a button made by MakeButton.
engine::Text* ButtonLabel(engine::Button& button);

// The centre of a rectangle on the screen, in the pointer's coordinates (where a finger presses it).
engine::Vector2 ScreenCentre(const engine::GameObject& o);

} // namespace screens
