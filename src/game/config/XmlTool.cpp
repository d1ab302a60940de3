/*
 * Holds the non-template half of the XML conversion: it turns reals and whole documents into text
 * and logs failed loads.
 */
#include "game/config/XmlTool.h"

#include <sstream>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::Common {

namespace xml_detail {

std::string RealText(double value, bool single) {
    char buffer[64];
    // The float overload writes 0.1f as 0.1, where the widened double would give
    // 0.10000000149011612.
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void LogFailure(const std::string& what) {
    XDebug::LogError("XmlTool.LoadFromXml: " + what, LogHelper::PXX);
}

} // namespace xml_detail

std::string XmlTool::Text(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default);
    return out.str();
}

} // namespace NXBasic::Common
