/*
 * Loads the rows and then requires their grades to be 0 .. n-1, in whatever order.
 */
#include "game/config/SkillAddPointsConfig.h"

#include "game/config/internal/TableRules.h"

using NXBasic::Common::ConfigTool;

void AddPointsItem::ToConfig(const nlohmann::json& value) {
    ConfigTool::RequireObject(value);
    ConfigTool::Read(value, "skillGrade", skillGrade);
    ConfigTool::Read(value, "addPoints", addPoints);
    // The 0.0 keeps both arguments double; with a plain 0 the template type V would be ambiguous.
    config_internal::RequireAtLeast(addPoints, 0.0, "addPoints");
}

void SkillAddPointsConfig::ToConfig(const nlohmann::json& value) {
    ConfigTool::ReadList(value, {}, items);
    config_internal::RequireGradesFromZero(
        items, [](const AddPointsItem& r) { return r.skillGrade; }, "skillGrade");
}
