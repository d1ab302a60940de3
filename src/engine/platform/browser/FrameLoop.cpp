#include "engine/platform/FrameLoop.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Engine.h"

namespace engine {

namespace {

struct BrowserLoop {
    Engine* engine = nullptr;
    int frames = -1;
    int run = 0;
};

void Step(void* arg) {
    BrowserLoop& loop = *static_cast<BrowserLoop*>(arg);
    if (loop.engine->quitRequested() || (loop.frames >= 0 && loop.run >= loop.frames)) {
        emscripten_cancel_main_loop();
        return;
    }
    loop.engine->RunFrame();
    ++loop.run;
    // The page may look at the frame just drawn: the canvas still holds it until this callback returns.
    EM_ASM({ if (Module.frameDrawn) Module.frameDrawn($0); }, loop.run);
}

} // namespace

int RunFrameLoop(Engine& engine, int frames) {
    static BrowserLoop loop;
    loop = {&engine, frames, 0};
    // 0 frames a second: the browser's animation frame paces the loop. The call unwinds to the browser
    // without running the caller's destructors, so the engine and everything it owns stay alive.
    emscripten_set_main_loop_arg(Step, &loop, 0, 1);
    return engine.exitCode();
}

// TETHERORB_FIXED_STEP=1 (the page's ?fixedstep). A seeded run then plays frame for frame as on the
// desktop, however fast the browser calls back.
bool FrameLoopFixedStep() {
    const char* value = std::getenv("TETHERORB_FIXED_STEP");
    return value && *value && std::strcmp(value, "0") != 0;
}

} // namespace engine
