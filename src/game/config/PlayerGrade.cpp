/*
 * Loads the grade table row by row and then checks the grades as a set.
 */
#include "game/config/PlayerGrade.h"

#include "game/config/internal/TableRules.h"

using NXBasic::Common::ConfigTool;

void GradeItem::ToConfig(const nlohmann::json& value) {
    ConfigTool::RequireObject(value);
    ConfigTool::Read(value, "grade", grade);
    ConfigTool::ReadRequired(value, "nextNeedExp", nextNeedExp);
    config_internal::RequirePositive(nextNeedExp, "nextNeedExp");
}

void PlayerGrade::ToConfig(const nlohmann::json& value) {
    ConfigTool::ReadList(value, {}, items);
    // Grades 2, 0, 1 pass; 0, 2 fails at row 1, since 2 is outside 0 .. 1.
    config_internal::RequireGradesFromZero(
        items, [](const GradeItem& r) { return r.grade; }, "grade");
}
