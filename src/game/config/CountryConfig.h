// "CountryConfig": the leaderboard's countries. ID is the number sent to the leaderboard service and the
// index of the country's flag; Continent groups the country screen's tabs; EnglishNameAll is the name
// shown. Country, ContryGrade and EnglishNameSimple are carried along.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/config/IToConfig.h"

class CountryItem : public NXBasic::Common::IToConfig {
public:
    int32_t ID = 0;
    std::string Country;
    std::string Continent;
    std::string ContryGrade;
    std::string EnglishNameSimple;
    std::string EnglishNameAll;
    void ToConfig(const nlohmann::json& value) override;
};

class CountryConfig : public NXBasic::Common::IToConfig {
public:
    std::vector<CountryItem> items;
    void ToConfig(const nlohmann::json& value) override;
};
