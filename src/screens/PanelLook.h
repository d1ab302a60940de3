// What the start screen's panels (shop, upgrade, leaderboard, country picker, settings) share: their
// pictures by name, the country flags, the click sound, and the panel frame, bar and close button their
// builders add to the UI-building helpers (engine/ui/UIBuild.h) to lay them out at 720 x 1280.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
class Transform;
} // namespace engine

class OrbitraGameMgr;

namespace panel_look {

// A picture of the panels' atlas, else of the game's sprites ("Ball/Solid"); none without the scene's
// pictures.
std::shared_ptr<engine::Sprite> Sprite(std::string_view name);
// The flag of a country id: the game manager's flag picture for it, or the stand-in flag for an id that
// has none (and none without the scene's pictures).
std::shared_ptr<engine::Sprite> Flag(const OrbitraGameMgr& mgr, int countryId);
// The buttons' click, unless the sound is switched off ("OBVOLOUM" is 1).
void ClickSound(OrbitraGameMgr* mgr);

// A picture on this object (engine::ui_build::Fill), showing this sprite when there is one.
engine::Image& Picture(engine::GameObject& o, engine::Color color, float cornerRadius = 0,
                       std::shared_ptr<engine::Sprite> sprite = nullptr);
// A rounded progress bar that does not take touches; its fill picture in `fill`.
engine::Slider& Bar(engine::GameObject& bar, engine::Color track, engine::Image*& fill);
// The panels' frame: a dim over the screen that takes the touches behind it, and a rounded panel of this
// size in the middle with its title; the panel is returned (the frame is its parent).
engine::GameObject& Frame(engine::Transform& canvas, std::string name, engine::Vector2 size,
                          std::string_view title);
// A round close button at the panel's top right.
engine::Button& CloseButton(engine::Transform& panel);

} // namespace panel_look
