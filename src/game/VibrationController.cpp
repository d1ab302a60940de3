/*
 * Publishes the latest awakened controller as the shared instance and ties the rumble device to
 * it.
 */
#include "game/VibrationController.h"

#include "engine/platform/Haptics.h"

namespace Marlow::TapTheOrb::Vibration {

VibrationController* VibrationController::instance = nullptr;

void VibrationController::Awake() {
    instance = this;
    if (!engine::Haptics::HasRumbleDevice()) engine::Haptics::OpenRumbleDevice();
}

void VibrationController::OnDestroy() {
    // A controller that has been replaced must not close the device its successor uses.
    if (instance != this) return;
    instance = nullptr;
    engine::Haptics::CloseRumbleDevice();
}

void VibrationController::Impact() {
    if (vibrate) engine::Haptics::Play(engine::HapticPattern::LightImpact);
}

} // namespace Marlow::TapTheOrb::Vibration
