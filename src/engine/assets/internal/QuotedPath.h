// A path or name as it appears in a log line: in single quotes, with control characters (NUL, line breaks)
// written as \xNN so that outside input cannot cut or forge a log line.
#pragma once

#include <string>
#include <string_view>

namespace engine::internal {

std::string Quoted(std::string_view text);

}  // namespace engine::internal
