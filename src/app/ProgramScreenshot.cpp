/*
 * Gives the programs a display without a window or, through SDL's offscreen driver, without a
 * display server, and runs an engine up to one frame that is written as a PNG.
 */
#include "app/ProgramScreenshot.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/NullBackends.h"
#include "engine/render/RenderSystem.h"

namespace app {

std::unique_ptr<engine::DisplayBackend> HeadlessDisplay(const engine::DisplayMode& mode) {
    auto null = std::make_unique<engine::NullDisplay>();
    std::string unused;
    null->Open(mode, unused);
    return null;
}

void PreferOffscreenWithoutDisplay() {
    // One of these being set, even to empty text, leaves the choice of driver to SDL.
    if (std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

int RunAndScreenshot(engine::Engine& engine, engine::RenderSystem& render, int frames, const std::string& file,
                     const char* program) {
    // Counted from the frames already run: after 10 frames, frames = 90 names frame 100.
    const int shot = engine.framesRun() + frames;
    engine.Run(frames - 1);
    // Asked for after frames - 1 frames, so that the one run below is the picture.
    render.RequestScreenshot(file, [&](bool ok, const std::string& why) {
        if (ok)
            std::printf("%s: wrote frame %d to %s (%d x %d, %s)\n", program, shot, file.c_str(),
                        engine.display().width(), engine.display().height(), render.rendererName().c_str());
        else
            std::fprintf(stderr, "%s: no screenshot: %s\n", program, why.c_str());
        if (!ok) engine.Quit(1);
    });
    if (!engine.quitRequested()) engine.Run(1);
    return engine.exitCode();
}

} // namespace app
