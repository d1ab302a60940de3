// The operator's view of the analytics records: `tetherorb-services --events-since ISO-TIME` prints every
// record stored since then, one JSON object a line, oldest first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Storage.h"

namespace tetherorb::services {

// "2024-05-01", "2024-05-01T12:30:00", "2024-05-01T12:30:00.25Z" (UTC; a trailing Z is optional) as
// microseconds since 1970; none for anything else.
std::optional<int64_t> ParseIsoTime(std::string_view text);
std::string FormatIsoTime(int64_t micros);
// {"id":..,"received":"<ISO time>","machine":..,"mainKey":..,"record":<the record's JSON>}
std::string EventLine(const AnalyticsRecord& record);

} // namespace tetherorb::services
