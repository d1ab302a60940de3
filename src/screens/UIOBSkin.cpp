/*
 * Supplies the ball-specific parts of ShopPage: Awake wires the two buttons and asks for one cell
 * per entry of the manager's sphereGo, while StoredChoice and Equip connect the page to the saved
 * ball and the follower.
 */
#include "screens/UIOBSkin.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/FiireSphere.h"
#include "game/FllowSphere.h"
#include "game/OrbitraGameMgr.h"

void UIOBSkin::Awake() {
    OrbitraGameMgr* mgr = engine::FindObjectOfType<OrbitraGameMgr>();
    if (back) back->onClick.Add(this, &UIOBSkin::ClickBack);
    if (changeShow) changeShow->onClick.Add(this, &UIOBSkin::OpenScoreSkin);
    // Without a manager the page is made with zero cells.
    MakeCells(mgr ? static_cast<int>(mgr->sphereGo.size()) : 0, OrbitraGameMgr::SKINITEMS);
}

void UIOBSkin::OnDestroy() {
    if (back) back->onClick.Remove(this, &UIOBSkin::ClickBack);
    if (changeShow) changeShow->onClick.Remove(this, &UIOBSkin::OpenScoreSkin);
    ShopPage::OnDestroy();
}

int UIOBSkin::StoredChoice() const {
    return orbitraGameMgr ? orbitraGameMgr->StoredSphereId() : 0;
}

void UIOBSkin::Equip(int index) {
    if (fllowSphere) fllowSphere->CreateSphere(index);
}

void UIOBSkin::OpenScoreSkin() {
    ClickAudio();
    openUI = !openUI;
    // The two pages are opposites: from the initial true, the first press hides sphereUI and shows
    // scoreUI.
    if (sphereUI) sphereUI->SetActive(openUI);
    if (scoreUI) scoreUI->SetActive(!openUI);
}

void UIOBSkin::ClickBack() {
    ClickAudio();
    gameObject().SetActive(false);
}
