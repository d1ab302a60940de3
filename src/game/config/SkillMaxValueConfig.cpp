/*
 * Loads the rows and then checks their grades as a set.
 */
#include "game/config/SkillMaxValueConfig.h"

#include "game/config/internal/TableRules.h"

using NXBasic::Common::ConfigTool;

void MaxValueItem::ToConfig(const nlohmann::json& value) {
    ConfigTool::RequireObject(value);
    ConfigTool::Read(value, "skillGrade", skillGrade);
    ConfigTool::ReadRequired(value, "maxSkillPoints", maxSkillPoints);
    ConfigTool::Read(value, "needGold", needGold);
    config_internal::RequirePositive(maxSkillPoints, "maxSkillPoints");
    // A cost of 0 is allowed, unlike the capacity, which has to be above 0.
    config_internal::RequireAtLeast(needGold, 0, "needGold");
}

void SkillMaxValueConfig::ToConfig(const nlohmann::json& value) {
    ConfigTool::ReadList(value, {}, items);
    // Grades 0, 1, 1 fail at row 2 as a repeat.
    config_internal::RequireGradesFromZero(
        items, [](const MaxValueItem& r) { return r.skillGrade; }, "skillGrade");
}
