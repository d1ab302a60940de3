// The rows of the seven tables as the gameplay reads them, and the look-up rule they share: the first row
// that matches, else the last row, else none with the table's error. The loader fills these from the
// configuration assets; the scene is handed them ready.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Debug.h"

struct SkinItem {
    int skinId = 0, getWay = 0, maxCount = 0;
};
struct ScoreItem {
    int skinId = 0, getWay = 0, maxCount = 0;
};
struct MaxValueItem {
    int skillGrade = 0, maxSkillPoints = 0, needGold = 0;
};
struct AddPointsItem {
    int skillGrade = 0;
    double addPoints = 0;
};
struct SubPointsItem {
    int skillGrade = 0;
    double subPoints = 0;
};
struct GradeItem {
    int grade = 0, nextNeedExp = 0;
};
struct CountryItem {
    int ID = 0;
    std::string Country, Continent, ContryGrade, EnglishNameSimple, EnglishNameAll;
};

struct GameTables {
    std::vector<SkinItem> skins;
    std::vector<ScoreItem> scoreItems;
    std::vector<MaxValueItem> skillMax;
    std::vector<SubPointsItem> skillSub;
    std::vector<AddPointsItem> skillAdd;
    std::vector<GradeItem> grades;
    std::vector<CountryItem> countries;
};

template <typename Row, typename Match>
const Row* FindRowOrLast(const std::vector<Row>& rows, Match match, const char* emptyError) {
    for (const Row& r : rows)
        if (match(r)) return &r;
    if (rows.empty()) {
        engine::Debug::LogError(emptyError);
        return nullptr;
    }
    return &rows.back();
}
