/*
 * Builds one cell per entry of the manager's scorSkin list and passes an equipped index on to the
 * map.
 */
#include "screens/UIScoreShop.h"

#include "engine/core/Format.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"

void UIScoreShop::Awake() {
    OrbitraGameMgr* mgr = engine::FindObjectOfType<OrbitraGameMgr>();
    MakeCells(mgr ? static_cast<int>(mgr->scorSkin.size()) : 0, OrbitraGameMgr::SCORETEMS);
}

int UIScoreShop::StoredChoice() const {
    const int id = engine::PlayerPrefs::GetInt(OrbitraGameMgr::SCOREEFFECTSKIN);
    const int count = orbitraGameMgr ? static_cast<int>(orbitraGameMgr->scorSkin.size()) : 0;
    // An id outside the list falls back to the first look: with 6 looks, a stored 6 gives 0.
    return id >= 0 && id < count ? id : 0;
}

void UIScoreShop::Equip(int index) {
    if (orbitraGameMgr && orbitraGameMgr->mapCon) orbitraGameMgr->mapCon->ChangeScoreSkin(index);
}
