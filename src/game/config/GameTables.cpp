/*
 * Fetches the seven tables from the ConfigManager and answers row look-ups on them. Load first
 * takes each table and then holds three of them against the scene's limits; a table that fails
 * either step ends as a null pointer with its name in failed_. The look-ups read those same
 * pointers, so a refused table and an empty one answer alike. The rows they return lie inside the
 * table's own vector, so a row pointer is good only while something keeps that table alive, and a
 * second Load can end it.
 */
#include "game/config/GameTables.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

using NXBasic::Common::ConfigManager;
using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

namespace {

// Only std::out_of_range counts as a table that did not load; another exception leaves Load
// midway.
template <typename Table>
void Take(ConfigManager& manager, const char* name, std::shared_ptr<const Table>& slot,
          std::vector<std::string>& failed) {
    try {
        slot = manager.Get<Table>(name);
    } catch (const std::out_of_range&) {
        // On a second Load the slot may still hold the earlier table, which would then pass for a
        // fresh one.
        slot.reset();
        failed.emplace_back(name);
    }
}

// Drops a table whose rows point past what the scene has.
template <typename Table, typename Id>
void Limit(std::shared_ptr<const Table>& slot, const char* name, int limit, const char* key, const char* what,
           Id id, std::vector<std::string>& failed) {
    // A null slot already has its name in failed from Take, so skipping it avoids listing the name
    // twice.
    if (!slot || limit < 0) return;
    for (size_t i = 0; i < slot->items.size(); ++i) {
        int value = id(slot->items[i]);
        // Usable indexes are 0 .. limit - 1: with a limit of 5, a value of 4 passes and 5 refuses
        // the table.
        if (value < limit) continue;
        XDebug::LogErrorFormat(LogHelper::PXX, "{0}: row {1}: \"{2}\" {3} has no {4} (the game has {5})",
                               name, static_cast<int>(i), key, value, what, limit);
        // One bad row costs the whole table. The loop reads through this slot, so it must return
        // right after the reset.
        slot.reset();
        failed.emplace_back(name);
        return;
    }
}

// The fallback is the last row by list position, not the highest grade: rows for grades 0, 1, 2
// answer grade 7 with the row of grade 2.
template <typename Row, typename Match>
const Row* FirstOrLast(const std::vector<Row>* rows, Match match, const char* missing) {
    if (!rows || rows->empty()) {
        engine::Debug::LogError(missing);
        return nullptr;
    }
    for (const Row& row : *rows)
        if (match(row)) return &row;
    return &rows->back();
}

// Gives a null table as a null list, which FirstOrLast treats like an empty one.
template <typename Table> auto RowsOf(const std::shared_ptr<const Table>& table) {
    return table ? &table->items : nullptr;
}

} // namespace

bool GameTables::Load(ConfigManager& manager, const TableLimits& limits) {
    failed_.clear();
    Take(manager, "SkinConfig", skins, failed_);
    Take(manager, "ScorItemConfig", scoreItems, failed_);
    Take(manager, "SkillMaxValueConfig", skillMax, failed_);
    Take(manager, "SkillSubPointsConfig", skillSub, failed_);
    Take(manager, "SkillAddPointsConfig", skillAdd, failed_);
    Take(manager, "PlayerGrade", grades, failed_);
    Take(manager, "CountryConfig", countries, failed_);
    // The limits run after all the fetches, so failed_ names the tables that did not load before
    // those refused here.
    Limit(
        skins, "SkinConfig", limits.ballSkins, "skinId", "ball skin",
        [](const SkinItem& r) { return r.skinId; }, failed_);
    Limit(
        scoreItems, "ScorItemConfig", limits.scoreSkins, "skinId", "score-effect skin",
        [](const ScoreItem& r) { return r.skinId; }, failed_);
    Limit(
        countries, "CountryConfig", limits.flags, "ID", "flag", [](const CountryItem& r) { return r.ID; },
        failed_);
    return failed_.empty();
}

const SkinItem* GameTables::GetSkinConfigById(int id) const {
    return FirstOrLast(
        RowsOf(skins), [id](const SkinItem& r) { return r.skinId == id; }, "没有 SkinItem");
}

const ScoreItem* GameTables::GetScoreItemById(int id) const {
    return FirstOrLast(
        RowsOf(scoreItems), [id](const ScoreItem& r) { return r.skinId == id; }, "没有 ScoreItem");
}

const SkinItem* GameTables::FindSkin(int id) const {
    if (skins)
        for (const SkinItem& row : skins->items)
            if (row.skinId == id) return &row;
    return nullptr;
}

const ScoreItem* GameTables::FindScoreItem(int id) const {
    if (scoreItems)
        for (const ScoreItem& row : scoreItems->items)
            if (row.skinId == id) return &row;
    return nullptr;
}

const MaxValueItem* GameTables::GetSkillMaxConfigByGrade(int grade) const {
    return FirstOrLast(
        RowsOf(skillMax), [grade](const MaxValueItem& r) { return r.skillGrade == grade; },
        "没有 MaxValueItem");
}

const AddPointsItem* GameTables::GetSkillAddCofigByGrade(int grade) const {
    return FirstOrLast(
        RowsOf(skillAdd), [grade](const AddPointsItem& r) { return r.skillGrade == grade; },
        "没有 AddPointsItem");
}

const SubPointsItem* GameTables::GetSkillSubCofigByGrade(int grade) const {
    return FirstOrLast(
        RowsOf(skillSub), [grade](const SubPointsItem& r) { return r.skillGrade == grade; },
        "没有 SubPointsItem");
}

const GradeItem* GameTables::GetGradeItemByGrade(int grade) const {
    return FirstOrLast(
        RowsOf(grades), [grade](const GradeItem& r) { return r.grade == grade; }, "没有 GradeItem");
}

const CountryItem* GameTables::GetCountryByID(int id) const {
    if (countries)
        for (const CountryItem& row : countries->items)
            if (row.ID == id) return &row;
    // Reached both for an id without a row and for a table that did not load.
    engine::Debug::LogError("没有 CountryItem");
    return nullptr;
}

std::vector<const CountryItem*> GameTables::GetCountryByContinent(std::string_view name) const {
    std::vector<const CountryItem*> found;
    GetCountryByContinent(name, found);
    return found;
}

void GameTables::GetCountryByContinent(std::string_view name, std::vector<const CountryItem*>& out) const {
    // Cleared before the table is tested, so a missing table leaves no rows of an earlier query in
    // out.
    out.clear();
    if (countries)
        for (const CountryItem& row : countries->items)
            if (row.Continent == name) out.push_back(&row);
}
