// The scenery of the game's scene until the game layer builds its own: the level-1 night sky, a row of
// pillars, the ball hanging from its line, pickups. It shows the renderer at work in the window and gives
// the screenshot test known pixels (see WindowScene.cpp for where things are).
#pragma once

#include "engine/core/Scene.h"

namespace app {

void BuildWindowScene(engine::Scene& scene);

} // namespace app
