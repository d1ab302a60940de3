// Drives the engine's frames the way the platform wants them driven. On the desktop this is Engine::Run: a
// loop that paces itself. In the browser the page owns the loop: each frame is one animation-frame callback
// of the browser, and the call does not return (the program's objects live on while the page runs).
#pragma once

namespace engine {

class Engine;

// Runs frames until Quit() or until the count is reached (a negative count: until Quit()); the exit code.
int RunFrameLoop(Engine& engine, int frames);

// Whether the loop is asked to advance the game by one frame period per frame whatever the time between
// frames, as headless runs and screenshots do (the browser page's ?fixedstep); the engine is then built on
// the fixed clock. Never on the desktop, whose runs choose their clock by their options.
bool FrameLoopFixedStep();

} // namespace engine
