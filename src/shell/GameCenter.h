// Game switching: loads a game's setting through a new asset-bundle loader, applies its orientation, shows
// the loading picture, loads the game's main scene and hides the picture again. Owned by the root.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "shell/GameSetting.h"
#include "shell/LoadWindow.h"

namespace Halvard::Core {

class GameCenter {
public:
    // Makes the one load window from the built-in "LoadWindow" prefab, keeps it across scene loads, hides it.
    GameCenter();
    ~GameCenter();

    // Starts the switch routine on the root, unless this game's setting is already the current one.
    void SwitchGame(const std::string& game);
    void LoadGameOver();
    void Clear() {}
    void OnUpdate() {}

    const GameSetting* CurSetting() const { return curSetting_ ? &*curSetting_ : nullptr; }
    engine::AssetBundleLoader* Assets() const { return assets_.get(); }
    Halvard::Main::LoadWindow* loadWin() const { return loadWin_.Get(); }
    Halvard::Main::VidoWindow* vidoWin() const { return nullptr; }

    // The switch itself, one numbered step per frame (see the .cpp).
    engine::Routine IESwitchGame(std::string game);

private:
    // Moves the load window's bar on, when the window is there.
    void Progress(float progress);
    std::optional<GameSetting> curSetting_;
    std::unique_ptr<engine::AssetBundleLoader> assets_;
    engine::Ref<Halvard::Main::LoadWindow> loadWin_;
    engine::AssetHandle setasset_;
};

// Registers the built-in prefabs the shell needs ("LoadWindow") with the running engine.
void RegisterShellPrefabs();

}  // namespace Halvard::Core
