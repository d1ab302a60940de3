// A game's setting asset: its name, the screen orientation it needs and the picture shown while it loads.
//
// Stored as JSON at "Assets/<game>/GameSetting.asset":
//   { "GameName": "Tetherorb", "ScreenOrientation": 1, "LoadingImge": "Assets/Tetherorb/Res/Textures/x.png" }
// "LoadingImge" may be null or absent: then no load window is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Application.h"

namespace Halvard::Core {

class GameSetting {
public:
    enum class ScreenOrientationEx : int32_t { Portrait = 1, Landscape = 3 };

    std::string GameName;
    ScreenOrientationEx ScreenOrientation = ScreenOrientationEx::Portrait;
    std::optional<std::string> LoadingImge;  // the loading picture (a sprite's asset path), or none

    // Reads the asset's JSON; none, with the reason in `error`, when it is not a game setting.
    static std::optional<GameSetting> Parse(std::string_view json, std::string& error);

    // Portrait gives portrait, Landscape gives landscape turned left, anything else the engine's 0.
    engine::ScreenOrientation GetScreenOrientation() const;
    // Applies the orientation to the screen.
    void Do() const;
};

}  // namespace Halvard::Core
