// "SkillAddPointsConfig": per grade of the gain skill, the skill points one pickup gives before the ball
// skin's rate.
#pragma once

#include <cstdint>
#include <vector>

#include "game/config/IToConfig.h"

class AddPointsItem : public NXBasic::Common::IToConfig {
public:
    int32_t skillGrade = 0;
    double addPoints = 0;
    void ToConfig(const nlohmann::json& value) override;
};

class SkillAddPointsConfig : public NXBasic::Common::IToConfig {
public:
    std::vector<AddPointsItem> items;
    void ToConfig(const nlohmann::json& value) override;
};
