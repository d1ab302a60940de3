// The balancing tables. Prices and needs grow a little faster than a run's earnings, so that a player who
// keeps playing can climb: a run of a hundred pillars earns some twenty gold and experience.
#include <cmath>
#include <nlohmann/json.hpp>

#include "assetgen/Generated.h"

namespace assetgen {

namespace {

using nlohmann::ordered_json;

// Reals are rounded to a thousandth so that the text stays short ("0.095", not "0.09500000000000001").
double Thousandths(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

GeneratedFile Table(const char* name, const ordered_json& rows) {
    return {std::string("Config/") + name + ".json", rows.dump(1) + "\n"};
}

ordered_json Skins(const std::vector<std::pair<int, int>>& ways) {
    ordered_json rows = ordered_json::array();
    for (size_t i = 0; i < ways.size(); ++i)
        rows.push_back(
            {{"skinId", static_cast<int>(i)}, {"getWay", ways[i].first}, {"maxCount", ways[i].second}});
    return rows;
}

} // namespace

std::vector<GeneratedFile> Tables() {
    std::vector<GeneratedFile> files;
    // (getWay, maxCount): 1 = gold price, 0 = rewarded ads to watch. Skin 0 is the free starting skin.
    files.push_back(Table(
        "SkinConfig", Skins({{1, 0}, {1, 300}, {0, 2}, {1, 800}, {0, 5}, {1, 1500}, {1, 2500}, {0, 10}})));
    files.push_back(Table("ScorItemConfig", Skins({{1, 0}, {1, 200}, {0, 3}, {1, 600}, {0, 6}, {1, 1200}})));

    constexpr int kSkillGrades = 10;
    ordered_json capacity = ordered_json::array(), gain = ordered_json::array(),
                 drain = ordered_json::array();
    for (int g = 0; g < kSkillGrades; ++g) {
        int price = g + 1 < kSkillGrades ? static_cast<int>(std::lround(15.0 * std::pow(1.35, g))) * 10 : 0;
        capacity.push_back({{"skillGrade", g}, {"maxSkillPoints", 100 + 12 * g}, {"needGold", price}});
        gain.push_back({{"skillGrade", g}, {"addPoints", Thousandths(6.0 + 0.5 * g)}});
        drain.push_back({{"skillGrade", g}, {"subPoints", Thousandths(0.1 - 0.005 * g)}});
    }
    files.push_back(Table("SkillMaxValueConfig", capacity));
    files.push_back(Table("SkillAddPointsConfig", gain));
    files.push_back(Table("SkillSubPointsConfig", drain));

    ordered_json grades = ordered_json::array();
    for (int g = 0; g < 30; ++g)
        grades.push_back({{"grade", g}, {"nextNeedExp", 60 + 30 * g + 2 * g * g}});
    files.push_back(Table("PlayerGrade", grades));
    return files;
}

} // namespace assetgen
