// Runs user code (a listener, a callback) so that an exception it throws is logged and the caller goes on.
#pragma once

#include <exception>
#include <string_view>

#include "engine/core/Debug.h"

namespace Halvard::DataNet::internal {

template <typename F> void Guarded(std::string_view what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Debug::LogException(what, e);
    } catch (...) {
        engine::Debug::LogError(std::string("Exception in ") + std::string(what) + ": unknown exception");
    }
}

} // namespace Halvard::DataNet::internal
