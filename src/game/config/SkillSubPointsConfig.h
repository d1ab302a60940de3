// "SkillSubPointsConfig": per grade of the drain skill, the skill points lost per frame of flight.
#pragma once

#include <cstdint>
#include <vector>

#include "game/config/IToConfig.h"

class SubPointsItem : public NXBasic::Common::IToConfig {
public:
    int32_t skillGrade = 0;
    double subPoints = 0; // required, above 0: a boost ends only when the bar drains
    void ToConfig(const nlohmann::json& value) override;
};

class SkillSubPointsConfig : public NXBasic::Common::IToConfig {
public:
    std::vector<SubPointsItem> items;
    void ToConfig(const nlohmann::json& value) override;
};
