/*
 * Fills the country rows and their table from JSON; a row that leaves a key out keeps that field's
 * default, and a repeated ID makes the whole table fail.
 */
#include "game/config/CountryConfig.h"

#include "game/config/internal/TableRules.h"

using NXBasic::Common::ConfigError;
using NXBasic::Common::ConfigTool;

void CountryItem::ToConfig(const nlohmann::json& value) {
    ConfigTool::RequireObject(value);
    ConfigTool::Read(value, "ID", ID);
    ConfigTool::Read(value, "Country", Country);
    ConfigTool::Read(value, "Continent", Continent);
    ConfigTool::Read(value, "ContryGrade", ContryGrade);
    ConfigTool::Read(value, "EnglishNameSimple", EnglishNameSimple);
    ConfigTool::Read(value, "EnglishNameAll", EnglishNameAll);
    config_internal::RequireAtLeast(ID, 0, "ID");
}

void CountryConfig::ToConfig(const nlohmann::json& value) {
    ConfigTool::ReadList(value, {}, items);
    config_internal::RequireRows(items.size());
    // GetCountryByID stops at the first match, so a second row with the same ID could not be
    // reached through it. Two rows without an ID both hold 0 and clash.
    std::set<int32_t> ids;
    for (size_t i = 0; i < items.size(); ++i)
        if (!ids.insert(items[i].ID).second)
            throw ConfigError("row " + std::to_string(i) + ": \"ID\" " + std::to_string(items[i].ID) +
                              " is already another country's");
}
