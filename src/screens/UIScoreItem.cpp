/*
 * Supplies the score-effect side of a shop cell: each override fetches its table row, preference
 * keys or models from the game manager, and copes with a missing manager.
 */
#include "screens/UIScoreItem.h"

#include "game/OrbitraGameMgr.h"

std::optional<ShopRow> UIScoreItem::Row() const {
    const OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    const ScoreItem* row = mgr ? mgr->tables.FindScoreItem(skinId) : nullptr;
    if (!row) return std::nullopt;
    return ShopRow{row->getWay, row->maxCount};
}

std::string_view UIScoreItem::MilestoneOf(int c) {
    switch (c) {
        case 2:
            return "Energy1";
        case 3:
            return "Energy2";
        case 4:
            return "Energy3";
        default:
            return {};
    }
}

ShopCell::Kind UIScoreItem::kind() const {
    return {OrbitraGameMgr::SCORETEMS, OrbitraGameMgr::ScoreCount};
}

const std::vector<std::string>& UIScoreItem::Models() const {
    // Static, so the returned reference stays valid when there is no manager.
    static const std::vector<std::string> kNone;
    return orbitraGameMgr ? orbitraGameMgr->scorSkin : kNone;
}
