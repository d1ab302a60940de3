#include "screens/Screens.h"

#include "engine/core/Engine.h"
#include "game/OrbitraGameMgr.h"
#include "screens/ScreenLayouts.h"
#include "screens/UIBeginOBView.h"

GameScreens AttachScreens() {
    GameScreens screens;
    OrbitraGameMgr* mgr = engine::FindObjectOfType<OrbitraGameMgr>();
    if (!mgr) return screens;
    // Inactive while they are built and linked: their creation and opening steps must see their links,
    // and only the screen the manager shows may open.
    for (auto* view : {&mgr->uiBeginView, &mgr->uiDie, &mgr->uiRestGame})
        if (engine::GameObject* o = view->Get()) o->SetActive(false);
    if (engine::GameObject* begin = mgr->uiBeginView.Get()) screens.begin = &BuildBeginScreen(*begin, *mgr);
    return screens;
}
