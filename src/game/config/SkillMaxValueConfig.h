// "SkillMaxValueConfig": per grade of the capacity skill, the skill bar's capacity and the gold that the
// upgrade from this grade to the next costs. The row count is the highest grade a skill reaches.
#pragma once

#include <cstdint>
#include <vector>

#include "game/config/IToConfig.h"

class MaxValueItem : public NXBasic::Common::IToConfig {
public:
    int32_t skillGrade = 0;
    int32_t maxSkillPoints = 0; // required, above 0
    int32_t needGold = 0;
    void ToConfig(const nlohmann::json& value) override;
};

class SkillMaxValueConfig : public NXBasic::Common::IToConfig {
public:
    std::vector<MaxValueItem> items;
    void ToConfig(const nlohmann::json& value) override;
};
