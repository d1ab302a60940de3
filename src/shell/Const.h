// Constants of the shell: where a game's setting asset and main scene are found. {0} is the game's name.
#pragma once

#include <string_view>

namespace Halvard::Core {

struct Const {
    static constexpr std::string_view SettingPathFormat = "Assets/{0}/GameSetting.asset";
    // "Assets/{0}/GameMain" followed by the engine's scene-file extension.
    static constexpr std::string_view ScenePathFormat = "Assets/{0}/GameMain.scene";
    static constexpr std::string_view SceneNameFormat = "{0}/GameMain";
};

}  // namespace Halvard::Core
