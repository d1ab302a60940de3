// "ScorItemConfig": the score-effect skins, in the same row format as the ball skins; skinId indexes the
// game's score-effect skins.
#pragma once

#include <cstdint>
#include <vector>

#include "game/config/IToConfig.h"

class ScoreItem : public NXBasic::Common::IToConfig {
public:
    int32_t skinId = 0;
    int32_t getWay = 0;
    int32_t maxCount = 0;
    void ToConfig(const nlohmann::json& value) override;
};

class ScorItemConfig : public NXBasic::Common::IToConfig {
public:
    std::vector<ScoreItem> items;
    void ToConfig(const nlohmann::json& value) override;
};
