#include "engine/platform/FrameLoop.h"

#include <emscripten.h>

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

} // namespace engine
