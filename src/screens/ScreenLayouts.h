// The screens' widgets, each screen's in its own file: built under the screen's object (which must be
// inactive), linked to a new screen component, and left inactive; the game manager's ChangeView opens
// them.
#pragma once

namespace engine {
class GameObject;
}
class OrbitraGameMgr;
class UIBeginOBView;

// The start screen under `view`; it takes over the offer button and its countdown label that the scene
// made there (the manager's sjAdButton and _sjAdTime).
UIBeginOBView& BuildBeginScreen(engine::GameObject& view, OrbitraGameMgr& mgr);
