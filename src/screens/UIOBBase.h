// The base of the three screens a run lives between (start, death, results): it finds the game manager
// when created, shows the best score when enabled and plays the click sound for every button.
//
// The screens reach the program's root services through the helpers here; each may be absent (a scene
// without the root, a root without an ad centre), and then the screen does without it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

class OrbitraGameMgr;
namespace NXBasic::AD {
class ADCenter;
}
namespace Halvard::DataNet {
class RankConnect;
}

class UIOBBase : public engine::Component {
public:
    engine::Ref<engine::Text> topScore; // may be absent
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    // The screen's card, which pops in (scale 0.85 to 1, ease out back, 0.25 s) as the screen opens; may
    // be absent.
    engine::Ref<engine::Transform> panel;

    // The click sound, unless the sound is switched off ("OBVOLOUM" = 1).
    void PlayClickAudio();

    static NXBasic::AD::ADCenter* AdCenter();
    static Halvard::DataNet::RankConnect* Rank();

    // Sets a label to a number with two decimals ("f2") without allocating (openings allocate nothing).
    static void SetTwoDecimals(engine::Text& label, float value);
    // Sets a label to "+N".
    static void SetPlus(engine::Text& label, int value);

protected:
    // The base step on creation: finds the scene's game manager.
    void Awake() override;
    // The base step on opening: the best score with two decimals.
    void OnEnable() override;
};
