// The record the maker's endpoint receives, one JSON object per event.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace IC::IcWgr {

struct IcWgrBaseInfo {
    std::string PackageName; // the app's package identifier
    int32_t TypeID = 0;
    std::string Machine; // MD5 of the device identifier, 32 lower-case hex digits
};

struct IcWgrStruct : IcWgrBaseInfo {
    std::string MainKey; // the event name
    std::string SubKey;  // always empty
    std::map<std::string, std::string> Dic;

    std::string ToJson() const;
};

} // namespace IC::IcWgr
