// Checks that the table records share: they throw ConfigError with the row and key at fault.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/config/ConfigTool.h"

namespace config_internal {

using NXBasic::Common::ConfigError;

inline void RequireRows(size_t count) {
    if (count == 0) throw ConfigError("the table has no rows");
}

template <typename V> void RequireAtLeast(V value, V minimum, const char* key) {
    if (value < minimum)
        throw ConfigError("\"" + std::string(key) + "\" must be at least " + std::to_string(minimum) +
                          ", not " + std::to_string(value));
}

template <typename V> void RequirePositive(V value, const char* key) {
    if (!(value > 0))
        throw ConfigError("\"" + std::string(key) + "\" must be above 0, not " + std::to_string(value));
}

// Grades are looked up by number and counted as the highest grade, so they must be exactly 0 .. n-1.
template <typename Row, typename Grade>
void RequireGradesFromZero(const std::vector<Row>& rows, Grade grade, const char* key) {
    RequireRows(rows.size());
    std::set<int> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        int g = grade(rows[i]);
        if (g < 0 || g >= static_cast<int>(rows.size()) || !seen.insert(g).second)
            throw ConfigError("row " + std::to_string(i) + ": \"" + key + "\" " + std::to_string(g) +
                              (g >= 0 && g < static_cast<int>(rows.size())
                                   ? " appears twice"
                                   : " is outside 0 .. " + std::to_string(rows.size() - 1)) +
                              "; the rows must number the grades 0 .. " + std::to_string(rows.size() - 1) +
                              " once each");
    }
}

} // namespace config_internal
