/*
 * Rows go through the shared skin reader, and the finished list must then hold at least one.
 */
#include "game/config/SkinConfig.h"

#include "game/config/internal/SkinRows.h"

void SkinItem::ToConfig(const nlohmann::json& value) {
    config_internal::ReadSkinRow(value, skinId, getWay, maxCount);
}

void SkinConfig::ToConfig(const nlohmann::json& value) {
    NXBasic::Common::ConfigTool::ReadList(value, {}, items);
    config_internal::RequireRows(items.size());
}
