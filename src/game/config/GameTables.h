// The game's seven tables, loaded in the game's order, and the look-ups the game manager answers on them.
//
// A look-up matches the first row with the id or grade asked for and otherwise falls back to the table's
// last row, so every grade beyond the table uses its last row; a table that has no rows, or did not load,
// writes "没有 <row class>" to the engine's error log and gives none. GetCountryByID has no fallback.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/config/ConfigManager.h"
#include "game/config/CountryConfig.h"
#include "game/config/PlayerGrade.h"
#include "game/config/ScorItemConfig.h"
#include "game/config/SkillAddPointsConfig.h"
#include "game/config/SkillMaxValueConfig.h"
#include "game/config/SkillSubPointsConfig.h"
#include "game/config/SkinConfig.h"

// How many ball skins, score-effect skins and flags the scene has; a table row pointing past them is refused
// at load. A negative count is not checked.
struct TableLimits {
    int ballSkins = -1;
    int scoreSkins = -1;
    int flags = -1;
};

class GameTables {
public:
    static constexpr const char* kConfigPath = "Assets/Tetherorb/Config";

    // Loads "SkinConfig", "ScorItemConfig", "SkillMaxValueConfig", "SkillSubPointsConfig",
    // "SkillAddPointsConfig", "PlayerGrade" and "CountryConfig", in that order. True when all seven loaded;
    // the names of those that did not are in failed(), and their look-ups answer as for an empty table.
    bool Load(NXBasic::Common::ConfigManager& manager, const TableLimits& limits = {});
    const std::vector<std::string>& failed() const { return failed_; }

    const SkinItem* GetSkinConfigById(int id) const;
    const ScoreItem* GetScoreItemById(int id) const;
    // The row with exactly this id, or none (nothing is logged): whether the table has one.
    const SkinItem* FindSkin(int id) const;
    const ScoreItem* FindScoreItem(int id) const;
    const MaxValueItem* GetSkillMaxConfigByGrade(int grade) const;
    const AddPointsItem* GetSkillAddCofigByGrade(int grade) const;
    const SubPointsItem* GetSkillSubCofigByGrade(int grade) const;
    const GradeItem* GetGradeItemByGrade(int grade) const;
    const CountryItem* GetCountryByID(int id) const;
    // Every country of that continent (compared exactly), in table order.
    std::vector<const CountryItem*> GetCountryByContinent(std::string_view name) const;
    // The same into `out` (cleared first; it keeps its capacity).
    void GetCountryByContinent(std::string_view name, std::vector<const CountryItem*>& out) const;

    // Rows of a table; 0 for one that did not load.
    size_t SkillMaxRowCount() const { return skillMax ? skillMax->items.size() : 0; }

    std::shared_ptr<const SkinConfig> skins;
    std::shared_ptr<const ScorItemConfig> scoreItems;
    std::shared_ptr<const SkillMaxValueConfig> skillMax;
    std::shared_ptr<const SkillSubPointsConfig> skillSub;
    std::shared_ptr<const SkillAddPointsConfig> skillAdd;
    std::shared_ptr<const PlayerGrade> grades;
    std::shared_ptr<const CountryConfig> countries;

private:
    std::vector<std::string> failed_;
};
