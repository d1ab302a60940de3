// Settings for a whole branch of a canvas: its alpha multiplies every graphic below, `interactable` off
// makes every selectable below behave as not interactable, `blocksRaycasts` off lets presses fall
// through every graphic below.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace engine
