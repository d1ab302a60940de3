// "SkinConfig": the ball skins. getWay 0: unlocked by watching maxCount rewarded ads; getWay 1: bought for
// maxCount gold. skinId indexes the game's ball skins.
#pragma once

#include <cstdint>
#include <vector>

#include "game/config/IToConfig.h"

class SkinItem : public NXBasic::Common::IToConfig {
public:
    int32_t skinId = 0;
    int32_t getWay = 0;
    int32_t maxCount = 0;
    void ToConfig(const nlohmann::json& value) override;
};

class SkinConfig : public NXBasic::Common::IToConfig {
public:
    std::vector<SkinItem> items;
    void ToConfig(const nlohmann::json& value) override;
};
