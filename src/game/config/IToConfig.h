// A record filled from a parsed JSON value: a table from its whole document (the top-level array of rows),
// a row from its own object. ToConfig throws ConfigError (ConfigTool.h) for a value it cannot take; the
// loader then refuses the whole table.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace NXBasic::Common {

class IToConfig {
public:
    virtual ~IToConfig() = default;
    virtual void ToConfig(const nlohmann::json& value) = 0;
};

} // namespace NXBasic::Common
