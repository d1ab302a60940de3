// Field readers for IToConfig records. Each takes a JSON object, a key and the target, and changes the
// target only when the object has the key; the Required forms also refuse an absent key.
//
// Number kinds are strict: an integer must be written as a JSON integer within 32 bits ("maxCount": 3), a
// real with a fraction or an exponent ("addPoints": 2.0, not 2). A value of another kind throws ConfigError
// naming the key, and the list reader adds the row, so that the loader's message points at the mistake:
//   row 3: "addPoints" must be a real written with a fraction or an exponent (2.0, not 2), not 2
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/config/IToConfig.h"

namespace NXBasic::Common {

class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& what) : std::runtime_error(what) {}
};

class ConfigTool {
public:
    using json = nlohmann::json;

    static void Read(const json& object, std::string_view key, int32_t& target);
    static void Read(const json& object, std::string_view key, double& target);
    static void Read(const json& object, std::string_view key, std::string& target);
    static void Read(const json& object, std::string_view key, bool& target);
    static void Read(const json& object, std::string_view key, std::vector<int32_t>& target);

    template <typename T> static void ReadRequired(const json& object, std::string_view key, T& target) {
        RequireKey(object, key);
        Read(object, key, target);
    }

    // Rows of records: with an empty key the value itself is the array; otherwise the value under the key
    // (nothing happens when the key is absent). Each element fills a new T by its ToConfig.
    template <typename T>
    static void ReadList(const json& value, std::string_view key, std::vector<T>& target) {
        const json* array = &value;
        if (!key.empty()) {
            array = Find(value, key);
            if (!array) return;
        }
        if (!array->is_array())
            throw ConfigError(key.empty() ? "the table must be an array of rows, not " + KindOf(*array)
                                          : Quoted(key) + " must be an array of rows, not " + KindOf(*array));
        std::vector<T> rows;
        rows.reserve(array->size());
        for (size_t i = 0; i < array->size(); ++i) {
            try {
                rows.emplace_back().ToConfig((*array)[i]);
            } catch (const ConfigError& e) {
                throw ConfigError("row " + std::to_string(i) + ": " + e.what());
            }
        }
        target = std::move(rows);
    }

    // One record under the key, filled by its ToConfig.
    template <typename T> static void ReadRecord(const json& object, std::string_view key, T& target) {
        if (const json* value = Find(object, key)) {
            T made;
            made.ToConfig(*value);
            target = std::move(made);
        }
    }

    // The row object itself must be an object (every row reader calls this first).
    static void RequireObject(const json& value);
    static std::string KindOf(const json& value);

private:
    static const json* Find(const json& object, std::string_view key);
    static void RequireKey(const json& object, std::string_view key);
    static std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }
};

} // namespace NXBasic::Common
