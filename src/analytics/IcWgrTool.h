// The maker's endpoint's fixed data and helpers: the byte substitution of outgoing records (the same table
// the data service undoes, shared with the HTTP transport), the device hash, the record's key names.
#pragma once

#include <string>
#include <string_view>

#include "datanet/DataNetByteMap.h"

namespace IC::IcWgr {

struct IcWgrConst {
    static constexpr std::string_view PhoneModel = "PhoneModel";
    static constexpr std::string_view SystemBuild = "SystemBuild";
    static constexpr std::string_view TeleOperators = "TeleOperators";
    static constexpr std::string_view GameLogin = "GameLogin";
};

class IcWgrTool {
public:
    static constexpr const Halvard::DataNet::ByteMap& g_SendByteMap = Halvard::DataNet::g_SendByteMap;

    // MD5 of the text's ASCII bytes as 32 lower-case hex digits.
    static std::string GetMD5String(std::string_view text);
    // Every byte b of the buffer becomes g_SendByteMap[b], in place.
    static void Scramble(std::string& bytes);
};

} // namespace IC::IcWgr
