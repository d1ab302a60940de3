/*
 * Connects a shop cell to the skin table, the ball models and the press events; without a manager
 * it has no row and no models.
 */
#include "screens/UIOBSkinItem.h"

#include "game/OrbitraGameMgr.h"

std::optional<ShopRow> UIOBSkinItem::Row() const {
    const OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    const SkinItem* row = mgr ? mgr->tables.FindSkin(skinId) : nullptr;
    if (!row) return std::nullopt;
    return ShopRow{row->getWay, row->maxCount};
}

std::string_view UIOBSkinItem::MilestoneOf(int c) {
    // Tested from the highest limit down: 6 fails 8 and gives "ball2", while 0 and 1 give an empty
    // view.
    if (c >= 8) return "ball3";
    if (c >= 5) return "ball2";
    if (c >= 2) return "ball1";
    return {};
}

ShopCell::Kind UIOBSkinItem::kind() const {
    return {OrbitraGameMgr::SKINITEMS, OrbitraGameMgr::SkinCount};
}

const std::vector<std::string>& UIOBSkinItem::Models() const {
    static const std::vector<std::string> kNone;
    return orbitraGameMgr ? orbitraGameMgr->sphereGo : kNone;
}
