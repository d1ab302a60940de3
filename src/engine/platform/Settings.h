// Service URLs, vendor keys and ids: the program's settings.
//
// Defaults ship as the built-in resource "Settings" (assets/Resources/Settings.json, an object of strings);
// a file given with --settings overrides any of them. Nothing of the kind is written in code.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // Replaces every setting with those of the JSON object text; false (and an error logged, the settings
    // unchanged) when the text is not an object of strings and numbers.
    static bool LoadDefaults(std::string_view jsonText, std::string_view origin);
    // Overrides settings with those of a file of the same form; false, with the reason in `problem` (nothing
    // logged: the caller says what happens next) and the settings unchanged, when it cannot be used.
    static bool LoadOverrides(const std::filesystem::path& file, std::string& problem);
    static std::optional<std::string> Get(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void Set(std::string key, std::string value);
    static void Clear();

private:
    static bool Merge(std::string_view jsonText, bool replace, std::string& problem);
};

} // namespace engine
