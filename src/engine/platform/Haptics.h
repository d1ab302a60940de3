// Vibration patterns. With a rumble device open (OpenRumbleDevice, windowed runs) a pattern rumbles it;
// without one it is counted and the first play of each pattern is logged, so that headless runs and machines
// without a device still show that the game asked for it. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

enum class HapticPattern { Failure, LightImpact };

class Haptics {
public:
    static void Play(HapticPattern pattern);
    // Plays counted since start-up or the last ResetCounts(), with or without a device.
    static uint64_t PlayCount(HapticPattern pattern);
    static void ResetCounts();

    // Opens the first haptic device that can rumble; false when there is none.
    static bool OpenRumbleDevice();
    static bool HasRumbleDevice();
    static void CloseRumbleDevice();
};

} // namespace engine
