/*
 * Hands the frame count straight to Engine::Run and reports no fixed step.
 */
#include "engine/platform/FrameLoop.h"

#include "engine/core/Engine.h"

namespace engine {

int RunFrameLoop(Engine& engine, int frames) { return engine.Run(frames); }

bool FrameLoopFixedStep() { return false; }

} // namespace engine
