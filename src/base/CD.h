// One named cooldown, measured on the engine's real-time clock since start-up (which keeps running while the
// game is paused or slowed).
//
//   CD cd;
//   cd.SetDate(3.0f);                       // 3 s from now
//   cd.OnCDOver.Add([] { ... });            // once, from the first Update() at or after the end
//   cd.LeftTime(); cd.Percent();            // 2 and 0.667 one second later
//
// CDMgr keeps the named ones of a scene and updates them every frame.
#pragma once

#include "engine/core/Event.h"

namespace NXBasic::Common {

class CD {
public:
    engine::Event<void()> OnCDOver;
    float time = 0.0f;      // length in seconds
    float startTime = 0.0f; // real-time clock at the start
    bool isOver = false;    // the end has been reported

    // Starts (or restarts) the cooldown with this length.
    void SetDate(float length);
    // Reports the end once: sets isOver and runs OnCDOver.
    void Update();

    // Seconds to the end; negative after it.
    float LeftTime() const;
    // LeftTime / time: 1 at the start, 0 at the end, negative after it; 0 for a cooldown of length 0.
    float Percent() const;
};

} // namespace NXBasic::Common
