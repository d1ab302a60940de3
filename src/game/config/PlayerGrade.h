// "PlayerGrade": per player grade, the experience needed to reach the next grade.
#pragma once

#include <cstdint>
#include <vector>

#include "game/config/IToConfig.h"

class GradeItem : public NXBasic::Common::IToConfig {
public:
    int32_t grade = 0;
    int32_t nextNeedExp = 0; // required, above 0
    void ToConfig(const nlohmann::json& value) override;
};

class PlayerGrade : public NXBasic::Common::IToConfig {
public:
    std::vector<GradeItem> items;
    void ToConfig(const nlohmann::json& value) override;
};
