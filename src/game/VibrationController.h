// A haptics switch for the game: the light-impact pattern when vibration is on. The game itself calls the
// haptics directly; this component is what a screen would use.
#pragma once

#include "engine/core/Component.h"

namespace Marlow::TapTheOrb::Vibration {

class VibrationController final : public engine::Component {
public:
    static VibrationController* instance;
    bool vibrate = true;

    void Impact();

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace Marlow::TapTheOrb::Vibration
