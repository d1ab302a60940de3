// What the programs share for their displays: the headless one, a GL context without a display server for
// --screenshot, and the last of a run's frames written as a PNG.
#pragma once

#include <memory>
#include <string>

#include "engine/core/DisplayBackend.h"

namespace engine {
class Engine;
class RenderSystem;
} // namespace engine

namespace app {

// No window, but the UI still lays itself out against the screen size of the mode.
std::unique_ptr<engine::DisplayBackend> HeadlessDisplay(const engine::DisplayMode& mode);

// Screenshots need no screen: without a display server SDL's offscreen driver gives an EGL context.
void PreferOffscreenWithoutDisplay();

// Runs `frames` frames, the last of them written to `file`; prints a line naming the file (or why there is
// none, then the exit status is 1) after the program's name. The engine's exit status otherwise.
int RunAndScreenshot(engine::Engine& engine, engine::RenderSystem& render, int frames, const std::string& file,
                     const char* program);

} // namespace app
