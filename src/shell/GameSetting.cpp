/*
 * Turns a game's JSON setting into a GameSetting and applies its orientation to the screen. Parse
 * checks the kind of each field it knows, and Do passes the mapped orientation to the engine.
 */
#include "shell/GameSetting.h"

#include <nlohmann/json.hpp>

namespace Halvard::Core {

std::optional<GameSetting> GameSetting::Parse(std::string_view json, std::string& error) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // handled below.
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    GameSetting setting;
    // A missing key keeps its default, here an empty name, but a null name is refused.
    if (auto it = doc.find("GameName"); it != doc.end()) {
        if (!it->is_string()) {
            error = "\"GameName\" must be a string";
            return std::nullopt;
        }
        setting.GameName = it->get<std::string>();
    }
    if (auto it = doc.find("ScreenOrientation"); it != doc.end()) {
        if (!it->is_number_integer()) {
            error = "\"ScreenOrientation\" must be an integer";
            return std::nullopt;
        }
        // The number's range is not checked: 2 passes here and later maps to Unknown.
        setting.ScreenOrientation = static_cast<ScreenOrientationEx>(it->get<int32_t>());
    }
    if (auto it = doc.find("LoadingImge"); it != doc.end() && !it->is_null()) {
        if (!it->is_string()) {
            error = "\"LoadingImge\" must be a picture path or null";
            return std::nullopt;
        }
        setting.LoadingImge = it->get<std::string>();
    }
    return setting;
}

engine::ScreenOrientation GameSetting::GetScreenOrientation() const {
    switch (ScreenOrientation) {
        case ScreenOrientationEx::Portrait:
            return engine::ScreenOrientation::Portrait;
        case ScreenOrientationEx::Landscape:
            return engine::ScreenOrientation::LandscapeLeft;
    }
    // Reached by numbers outside the enum's two names.
    return engine::ScreenOrientation::Unknown;
}

void GameSetting::Do() const { engine::Screen::SetOrientation(GetScreenOrientation()); }

}  // namespace Halvard::Core
