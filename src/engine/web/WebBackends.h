// The HTTP backend of the platform the program is built for: libcurl on the desktop (CurlWeb), the
// browser's fetch in the browser build (browser/FetchWeb.cpp). Program mains create it through this, so
// the same main serves both builds.
#pragma once

#include <memory>

#include "engine/core/WebBackend.h"

namespace engine {

std::unique_ptr<WebBackend> CreatePlatformWeb();

} // namespace engine
