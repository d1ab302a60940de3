// The load error a unit passes up for a network error: the network's message, or its code when the
// message is empty (an empty error would read as success).
#pragma once

#include <string>

namespace NXBasic::AD::internal {

inline std::string LoadError(int code, const std::string& message) {
    return message.empty() ? "error " + std::to_string(code) : message;
}

} // namespace NXBasic::AD::internal
