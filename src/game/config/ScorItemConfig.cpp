/*
 * Rows use the shared skin reader, and the table check after them counts the rows and nothing
 * else.
 */
#include "game/config/ScorItemConfig.h"

#include "game/config/internal/SkinRows.h"

void ScoreItem::ToConfig(const nlohmann::json& value) {
    config_internal::ReadSkinRow(value, skinId, getWay, maxCount);
}

void ScorItemConfig::ToConfig(const nlohmann::json& value) {
    NXBasic::Common::ConfigTool::ReadList(value, {}, items);
    config_internal::RequireRows(items.size());
}
