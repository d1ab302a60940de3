/*
 * Keeps two switches as ints in PlayerPrefs and mirrors each one in the picture on its button.
 * Start draws both from the stored values and subscribes the presses; a press goes through Toggle,
 * which writes the flipped value and redraws with Show. The component holds no copy of either
 * value, so each press starts from what is stored.
 */
#include "screens/UIOBSet.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/OrbitraGameMgr.h"
#include "screens/PanelLook.h"

using engine::PlayerPrefs;

void UIOBSet::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
}

void UIOBSet::Start() {
    Show(voloum.Get(), voloums, PlayerPrefs::GetInt(OrbitraGameMgr::SVAEVOLOUMKEY));
    Show(vibration.Get(), vibrations, PlayerPrefs::GetInt(OrbitraGameMgr::SVAEVIBRATIONKEY));
    if (voloum) voloum->onClick.Add(this, &UIOBSet::ToggleVoloum);
    if (vibration) vibration->onClick.Add(this, &UIOBSet::ToggleVibration);
}

void UIOBSet::OnDestroy() {
    if (voloum) voloum->onClick.Remove(this, &UIOBSet::ToggleVoloum);
    if (vibration) vibration->onClick.Remove(this, &UIOBSet::ToggleVibration);
}

void UIOBSet::ToggleVoloum() {
    Toggle(OrbitraGameMgr::SVAEVOLOUMKEY, voloum.Get(), voloums);
}

void UIOBSet::ToggleVibration() {
    Toggle(OrbitraGameMgr::SVAEVIBRATIONKEY, vibration.Get(), vibrations);
}

void UIOBSet::Toggle(std::string_view key, engine::Button* button,
                     const std::array<std::shared_ptr<engine::Sprite>, 2>& pictures) {
    panel_look::ClickSound(orbitraGameMgr.Get()); // reads the sound setting before the flip
    const int value = PlayerPrefs::GetInt(key) == 0 ? 1 : 0;
    PlayerPrefs::SetInt(key, value);
    Show(button, pictures, value);
}

// The button, its first child and the Image on it may each be missing; then no picture changes,
// though Toggle has already stored the new value.
void UIOBSet::Show(engine::Button* button, const std::array<std::shared_ptr<engine::Sprite>, 2>& pictures,
                   int value) {
    engine::Transform* state = button ? button->transform().GetChild(0) : nullptr;
    auto* picture = state ? state->gameObject().GetComponent<engine::Image>() : nullptr;
    // The index is forced to 0 or 1, so a stored 7 picks picture 0 instead of reading past the
    // array.
    if (picture) picture->SetSprite(pictures[value == 1 ? 1 : 0]);
}
