// The game scene with its screens attached, as the program attaches them, driven headless: presses land
// where the screens' buttons are laid out.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "screens/ScreenWidgets.h"
#include "screens/Screens.h"
#include "screens/UIBeginOBView.h"
#include "support/GameHarness.h"

namespace test_support {

// With `assets`, the screens load their pictures through the game's loader, as the program does.
inline GameHarnessOptions WithScreens(GameHarnessOptions options = {}) {
    auto earlier = options.gameSceneLoaded;
    options.gameSceneLoaded = [earlier](GameHarness& game) {
        if (earlier) earlier(game);
        AttachScreens(game.assets());
    };
    return options;
}

// Presses and releases the pointer on this object's rectangle, one frame each.
inline void Tap(GameHarness& game, const engine::GameObject& o) {
    const engine::Vector2 at = screens::ScreenCentre(o);
    engine::InputSystem::Get().QueuePointerDown(at);
    game.Step();
    engine::InputSystem::Get().QueuePointerUp(at);
    game.Step();
}
template <typename T> void Tap(GameHarness& game, const engine::Ref<T>& c) { Tap(game, c->gameObject()); }

inline UIBeginOBView& BeginScreen() { return *engine::FindObjectOfType<UIBeginOBView>(); }

} // namespace test_support
