/*
 * Plays vibration patterns through SDL's rumble calls and counts each play, felt or not. Playing,
 * counting and device handling share one State, whose device stays null until OpenRumbleDevice
 * finds one that can rumble. Opening starts SDL's haptic subsystem and closing stops it.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <array>

#include "engine/core/Debug.h"

namespace engine {

namespace {

struct Pattern {
    const char* name;
    float strength;
    uint32_t milliseconds;
};
// Kept in HapticPattern's order, since its value indexes both this table and the counts:
// LightImpact is 1, giving strength 0.3 for 30 ms.
constexpr std::array<Pattern, 2> kPatterns{{{"failure", 0.8f, 320}, {"light impact", 0.3f, 30}}};

struct State {
    std::array<uint64_t, 2> counts{};
    SDL_Haptic* device = nullptr;
    bool saidNoDevice = false;
};

State& Current() {
    static State state;
    return state;
}

} // namespace

void Haptics::Play(HapticPattern pattern) {
    State& s = Current();
    size_t i = static_cast<size_t>(pattern);
    const Pattern& p = kPatterns[i];
    ++s.counts[i];
    // A rumble that fails falls through to the same one-time log line as a missing device.
    if (s.device && SDL_HapticRumblePlay(s.device, p.strength, p.milliseconds) == 0) return;
    // Most desktops have no rumble device: one line in the whole log, off the console.
    if (!s.saidNoDevice) {
        s.saidNoDevice = true;
        Debug::LogDebug(std::string("Haptics: no rumble device; the ") + p.name +
                        " pattern and every later one are counted, not felt");
    }
}

uint64_t Haptics::PlayCount(HapticPattern pattern) {
    return Current().counts[static_cast<size_t>(pattern)];
}

void Haptics::ResetCounts() {
    Current().counts = {};
    Current().saidNoDevice = false;
}

bool Haptics::OpenRumbleDevice() {
    State& s = Current();
    if (s.device) return true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            s.device = device;
            Debug::Log(std::string("Haptics: rumbling ") +
                       (SDL_HapticName(i) ? SDL_HapticName(i) : "a device"));
            return true;
        }
        SDL_HapticClose(device);
    }
    // Undoes the init above, so the subsystem stays up only while a device is held.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return false;
}

bool Haptics::HasRumbleDevice() {
    return Current().device != nullptr;
}

void Haptics::CloseRumbleDevice() {
    State& s = Current();
    // Makes a repeated close harmless: the subsystem is quit once per successful open.
    if (!s.device) return;
    SDL_HapticClose(s.device);
    s.device = nullptr;
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

} // namespace engine
