// The start-up scene: the scene the program opens first, holding only the application root.
#pragma once

#include <string_view>

namespace Halvard::Core {

inline constexpr std::string_view kStartupScene = "Startup";

// Registers the start-up scene and the shell's prefabs with the running engine.
void RegisterStartupScene();

}  // namespace Halvard::Core
