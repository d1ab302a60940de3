/*
 * Loads the drain rows and then checks their grades as a set.
 */
#include "game/config/SkillSubPointsConfig.h"

#include "game/config/internal/TableRules.h"

using NXBasic::Common::ConfigTool;

void SubPointsItem::ToConfig(const nlohmann::json& value) {
    ConfigTool::RequireObject(value);
    ConfigTool::Read(value, "skillGrade", skillGrade);
    ConfigTool::ReadRequired(value, "subPoints", subPoints);
    // The check passes only a value that compares above 0, so NaN is refused along with 0 and
    // negatives.
    config_internal::RequirePositive(subPoints, "subPoints");
}

void SkillSubPointsConfig::ToConfig(const nlohmann::json& value) {
    ConfigTool::ReadList(value, {}, items);
    config_internal::RequireGradesFromZero(
        items, [](const SubPointsItem& r) { return r.skillGrade; }, "skillGrade");
}
