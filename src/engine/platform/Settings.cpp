/*
 * Keeps string settings in one process-wide map that all the methods share. LoadDefaults and
 * LoadOverrides both end in Merge, which checks a whole JSON object before it touches the map;
 * LoadDefaults empties the map first, LoadOverrides lays its keys over what is there. LoadDefaults
 * therefore has to run first, since it also drops earlier overrides and values given to Set.
 */
#include "engine/platform/Settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Debug.h"

namespace engine {

namespace {
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}
} // namespace

bool Settings::Merge(std::string_view jsonText, bool replace, std::string& problem) {
    nlohmann::json doc = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = "it is not a JSON object";
        return false;
    }
    std::map<std::string, std::string, std::less<>> parsed;
    for (auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            parsed[key] = value.get<std::string>();
        } else if (value.is_number()) {
            // Numbers are kept as their JSON text: 8080 is stored as "8080", so the map needs no
            // second type.
            parsed[key] = value.dump();
        } else {
            problem = "\"" + key + "\" is " + value.type_name() + ", not a string or a number";
            return false;
        }
    }
    // Reached only once every entry has passed, so a bad entry halfway through leaves the old
    // settings whole.
    auto& values = Values();
    if (replace) values.clear();
    for (auto& [k, v] : parsed)
        values[k] = v;
    return true;
}

bool Settings::LoadDefaults(std::string_view jsonText, std::string_view origin) {
    std::string problem;
    if (Merge(jsonText, true, problem)) return true;
    Debug::LogError("Settings: " + std::string(origin) + " cannot be used (" + problem + "); it is ignored");
    return false;
}

bool Settings::LoadOverrides(const std::filesystem::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "it cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Merge(text.str(), false, problem);
}

std::optional<std::string> Settings::Get(std::string_view key) {
    auto& values = Values();
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    auto v = Get(key);
    // A key stored with an empty string gives that empty string; the fallback is for absent keys
    // only.
    return v ? *v : std::string(fallback);
}

void Settings::Set(std::string key, std::string value) {
    Values()[std::move(key)] = std::move(value);
}
void Settings::Clear() {
    Values().clear();
}

} // namespace engine
