// Commits the bound preference store at the end of every frame and when the engine shuts down, so that a
// crash loses at most the last frame's changes.
#pragma once

#include "engine/core/EngineSystem.h"

namespace engine {

class PrefsSystem final : public EngineSystem {
public:
    void EndOfFrame() override;
    void Shutdown() override;
};

}  // namespace engine
