/*
 * Forwards the hash to CommonTool and encodes outgoing bytes through the shared table.
 */
#include "analytics/IcWgrTool.h"

#include "base/CommonTool.h"

namespace IC::IcWgr {

std::string IcWgrTool::GetMD5String(std::string_view text) {
    return NXBasic::Common::CommonTool::GetMD5String(text);
}

void IcWgrTool::Scramble(std::string& bytes) {
    // The index goes through uint8_t because char may be signed, and a byte such as 0xE7 would
    // then give a negative index.
    for (char& c : bytes)
        c = static_cast<char>(g_SendByteMap[static_cast<uint8_t>(c)]);
}

} // namespace IC::IcWgr
