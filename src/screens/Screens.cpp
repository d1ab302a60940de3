#include "screens/Screens.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/OrbitraGameMgr.h"
#include "screens/Panels.h"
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
    // The panels the start screen's buttons open, on the screens' canvas above everything else.
    if (screens.begin && screens.begin->transform().parent()) {
        RegisterPanelPrefabs();
        StartPanels panels = BuildStartPanels(*screens.begin->transform().parent());
        screens.begin->uiShop = panels.shop;
        screens.begin->rankUI = panels.rank;
        screens.begin->countrySelect = panels.country;
        screens.begin->uiSet = panels.set;
        if (panels.setClose)
            panels.setClose->onClick.Add([set = screens.begin->set] {
                if (set) set->onClick.Invoke();
            });
    }
    return screens;
}
