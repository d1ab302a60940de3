// Shared set-up of the fuzz targets: every log channel on (so that the error paths format their lines)
// with the console echo off, and a check that aborts with a message.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "logging/LogHelper.h"

namespace fuzzsupport {

inline void Init() {
    engine::Debug::SetConsoleEnabled(false);
    NXBasic::Common::LogHelper::Init();
}

inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzzsupport
