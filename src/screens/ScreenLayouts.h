// The screens' widgets, each screen's in its own file: built under the screen's object (which must be
// inactive), linked to a new screen component, and left inactive; the game manager's ChangeView opens
// them.
#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine
class OrbitraGameMgr;
class ScreenPictures;
class UIBeginOBView;

// The start screen under `view`; it takes over the offer button and its countdown label that the scene
// made there (the manager's sjAdButton and _sjAdTime).
UIBeginOBView& BuildBeginScreen(engine::GameObject& view, OrbitraGameMgr& mgr,
                                const ScreenPictures& pictures);

class UIOrbitraDie;
class UIRestGame;

// The death screen under `view`: the score, the new-best title, the countdown ring around the revive
// button, and the way on.
UIOrbitraDie& BuildDeathScreen(engine::GameObject& view, const ScreenPictures& pictures);
// The results screen under `view`; its coins are born on a layer of the canvas above every screen (the
// results screen is hidden while they fly) and fly to the HUD's gold.
UIRestGame& BuildResultsScreen(engine::GameObject& view, OrbitraGameMgr& mgr, const ScreenPictures& pictures);

// The prefab of one coin of the fly-in (the coin picture of the scene's ScreenPictures when it has one).
inline constexpr const char* kCoinPrefab = "Tetherorb/UICoin";
void RegisterCoinPrefab();
// A coin picture `size` across under `parent`.
engine::GameObject& MakeCoin(engine::Transform* parent, float size, const ScreenPictures* pictures);
