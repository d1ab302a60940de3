#include "screens/Screens.h"

#include "engine/core/Engine.h"
#include "game/OrbitraGameMgr.h"
#include "screens/ScreenLayouts.h"
#include "screens/ScreenPictures.h"
#include "screens/UIBeginOBView.h"
#include "screens/UIOrbitraDie.h"
#include "screens/UIRestGame.h"

GameScreens AttachScreens(engine::AssetBundleLoader* assets) {
    GameScreens screens;
    OrbitraGameMgr* mgr = engine::FindObjectOfType<OrbitraGameMgr>();
    if (!mgr) return screens;
    // Inactive while they are built and linked: their creation and opening steps must see their links,
    // and only the screen the manager shows may open.
    for (auto* view : {&mgr->uiBeginView, &mgr->uiDie, &mgr->uiRestGame})
        if (engine::GameObject* o = view->Get()) o->SetActive(false);
    auto& pictures = engine::GameObject::Create("ScreenPictures").AddComponent<ScreenPictures>();
    pictures.Load(assets);
    screens.pictures = &pictures;
    RegisterCoinPrefab();
    if (engine::GameObject* begin = mgr->uiBeginView.Get())
        screens.begin = &BuildBeginScreen(*begin, *mgr, pictures);
    if (engine::GameObject* die = mgr->uiDie.Get()) screens.die = &BuildDeathScreen(*die, pictures);
    if (engine::GameObject* rest = mgr->uiRestGame.Get())
        screens.rest = &BuildResultsScreen(*rest, *mgr, pictures);
    return screens;
}
