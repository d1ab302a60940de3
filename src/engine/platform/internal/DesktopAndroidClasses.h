// The desktop implementations of the Android classes that the bridge knows from the start.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AndroidBridge.h"

namespace engine::platform_internal {

std::vector<std::pair<std::string, AndroidClassDefinition>> DesktopAndroidClasses();

} // namespace engine::platform_internal
