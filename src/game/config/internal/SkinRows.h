// Ball skins and score-effect skins share their row format.
#pragma once

#include "game/config/internal/TableRules.h"

namespace config_internal {

inline void ReadSkinRow(const nlohmann::json& value, int32_t& skinId, int32_t& getWay, int32_t& maxCount) {
    using NXBasic::Common::ConfigTool;
    ConfigTool::RequireObject(value);
    ConfigTool::Read(value, "skinId", skinId);
    ConfigTool::Read(value, "getWay", getWay);
    ConfigTool::Read(value, "maxCount", maxCount);
    RequireAtLeast(skinId, 0, "skinId");
    if (getWay != 0 && getWay != 1)
        throw ConfigError("\"getWay\" must be 0 (rewarded ads) or 1 (gold), not " + std::to_string(getWay));
    // A negative price would pay the buyer.
    RequireAtLeast(maxCount, 0, "maxCount");
}

} // namespace config_internal
