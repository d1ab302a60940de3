#include "analytics/IcWgrStruct.h"

#include <nlohmann/json.hpp>

namespace IC::IcWgr {

std::string IcWgrStruct::ToJson() const {
    nlohmann::json o{{"PackageName", PackageName}, {"TypeID", TypeID}, {"Machine", Machine},
                     {"MainKey", MainKey},         {"SubKey", SubKey}, {"Dic", Dic}};
    // Invalid UTF-8 in a name or value is replaced rather than thrown: an event is never worth a crash.
    return o.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace IC::IcWgr
