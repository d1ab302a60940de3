// Puts the screens on the game scene: the start, death and results screens take the three screen objects
// that the scene's builder made (the game manager's uiBeginView, uiDie, uiRestGame), each built inactive,
// linked, and left to the manager's ChangeView to open. The program calls it from its sceneLoaded
// handler for the game scene, before the scene's first frame; without a game manager it does nothing.
#pragma once

namespace engine {
class AssetBundleLoader;
}
class ScreenPictures;
class UIBeginOBView;
class UIOrbitraDie;
class UIRestGame;

struct GameScreens {
    UIBeginOBView* begin = nullptr;
    UIOrbitraDie* die = nullptr;
    UIRestGame* rest = nullptr;
    ScreenPictures* pictures = nullptr;
};

// `assets`: where the screens' pictures load from (none: they draw their shapes); it must outlive the
// scene.
GameScreens AttachScreens(engine::AssetBundleLoader* assets = nullptr);
