/*
 * Converts between ISO date text and microseconds since 1970 in UTC, and turns a stored record
 * into one line of JSON. Parsing reads fixed columns first and leaves the calendar check to
 * std::chrono; formatting does the reverse with six fraction digits and supplies the received time
 * of each line.
 */
#include "EventsQuery.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

namespace tetherorb::services {

namespace {

// Checks the length itself, so callers may probe columns past the end. On a non-digit, out keeps a
// partial value, so use it only after true.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::optional<int64_t> ParseIsoTime(std::string_view text) {
    if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!Digits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, mo) ||
        text[7] != '-' || !Digits(text, 8, 2, d))
        return std::nullopt;
    int64_t fraction = 0;
    if (text.size() > 10) {
        if (text.size() < 19 || (text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, h) ||
            text[13] != ':' || !Digits(text, 14, 2, mi) || text[16] != ':' || !Digits(text, 17, 2, s))
            return std::nullopt;
        if (text.size() > 19) {
            if (text[19] != '.' || text.size() == 20 || text.size() > 26) return std::nullopt;
            int digit;
            // Missing places count as zeros, so ".25" becomes 250000. A non-digit adds -1000000,
            // which later digits cannot bring back to zero: even "99999x" ends at 999990 - 1000000
            // = -10.
            for (size_t i = 20; i < 26; ++i)
                fraction =
                    fraction * 10 + (i < text.size() ? (Digits(text, i, 1, digit) ? digit : -1000000) : 0);
            if (fraction < 0) return std::nullopt;
        }
    }
    using namespace std::chrono;
    year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    auto t = sys_days(date) + hours(h) + minutes(mi) + seconds(s);
    return duration_cast<microseconds>(t.time_since_epoch()).count() + fraction;
}

std::string FormatIsoTime(int64_t micros) {
    using namespace std::chrono;
    sys_time<microseconds> t{microseconds(micros)};
    // Rounding down, not towards zero, keeps the time of day positive before 1970: -1 gives
    // 1969-12-31T23:59:59.999999Z.
    auto days = floor<std::chrono::days>(t);
    year_month_day date{days};
    hh_mm_ss<microseconds> time{t - days};
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d.%06dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return out;
}

std::string EventLine(const AnalyticsRecord& record) {
    // With exceptions off, malformed text yields a discarded value, and the raw text is then
    // printed as a JSON string.
    nlohmann::json record_json = nlohmann::json::parse(record.json, nullptr, false);
    nlohmann::json line{{"id", record.id},
                        {"received", FormatIsoTime(record.receivedMicros)},
                        {"machine", record.machine},
                        {"mainKey", record.mainKey},
                        {"record", record_json.is_discarded() ? nlohmann::json(record.json) : record_json}};
    // Invalid UTF-8 is replaced instead of throwing, and newlines inside strings are escaped, so a
    // record stays on one line.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace tetherorb::services
