/*
 * Expands a format string by copying literal text and replacing each placeholder with its
 * argument's text. FormatArgs scans the string once and passes each argument with its specifier to
 * ApplySpecifier, which works from the number kept in the argument or falls back to the text made
 * beforehand. Malformed placeholders throw, while a specifier that does not suit its argument is
 * ignored.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace engine {

std::string RealToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Shortest text that reads back to the same float, as the original runtime printed single-precision
    // values; std::to_chars is locale independent.
    char buffer[64];
    // A float widened to double survives the round trip, so 0.1f prints as 0.1 and not
    // 0.10000000149011612. A value that needs double precision fails the comparison and is printed
    // as a double.
    float asFloat = static_cast<float>(value);
    std::to_chars_result result = (static_cast<double>(asFloat) == value)
                                      ? std::to_chars(buffer, buffer + sizeof buffer, asFloat)
                                      : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

std::string ApplySpecifier(const FormatArg& arg, std::string_view specifier) {
    if (specifier.empty()) return arg.text;
    char kind = specifier[0];
    // Stays -1 unless everything after the letter is a number: "F2" gives 2, while "F" and "F2x"
    // leave each case to its default.
    int digits = -1;
    if (specifier.size() > 1) {
        int parsed = 0;
        auto [ptr, ec] = std::from_chars(specifier.data() + 1, specifier.data() + specifier.size(), parsed);
        if (ec == std::errc() && ptr == specifier.data() + specifier.size()) digits = parsed;
    }
    char buffer[128];
    switch (kind) {
        case 'F':
        case 'f': {
            double v = arg.kind == FormatArg::Kind::Integer ? static_cast<double>(arg.integer) : arg.real;
            if (arg.kind == FormatArg::Kind::Text) return arg.text;
            auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed,
                                   digits < 0 ? 2 : digits);
            return std::string(buffer, r.ptr);
        }
        case 'D':
        case 'd': {
            if (arg.kind != FormatArg::Kind::Integer) return arg.text;
            // The sign is held back until the zeros are in, so the count covers digits only: -5
            // with "D3" becomes "5", "005", then "-005".
            std::string s = std::to_string(arg.integer < 0 ? -arg.integer : arg.integer);
            if (digits > 0 && static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
            return arg.integer < 0 ? "-" + s : s;
        }
        case 'X':
        case 'x': {
            if (arg.kind != FormatArg::Kind::Integer) return arg.text;
            // A negative integer shows its 64-bit two's complement pattern, so -1 with "X" gives
            // sixteen F digits.
            std::snprintf(buffer, sizeof buffer, kind == 'X' ? "%llX" : "%llx",
                          static_cast<unsigned long long>(arg.integer));
            std::string s = buffer;
            if (digits > 0 && static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
            return s;
        }
        default:
            return arg.text;
    }
}

} // namespace

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{') {
            if (i + 1 < format.size() && format[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = format.find('}', i);
            if (close == std::string_view::npos)
                throw std::invalid_argument("Format: unclosed '{' in format");
            // For "{1:F2}" the item is "1:F2", split below into index 1 and specifier "F2".
            std::string_view item = format.substr(i + 1, close - i - 1);
            std::string_view specifier;
            if (size_t colon = item.find(':'); colon != std::string_view::npos) {
                specifier = item.substr(colon + 1);
                item = item.substr(0, colon);
            }
            // Cut after the colon split, so a comma inside the specifier is kept. What follows the
            // comma in the index part has no effect: "{0,8:F2}" gives the same text as "{0:F2}".
            if (size_t comma = item.find(','); comma != std::string_view::npos) item = item.substr(0, comma);
            size_t index = 0;
            auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
            // The whole item must be digits; "{}", "{ 0}" and "{-1}" all end here.
            if (ec != std::errc() || ptr != item.data() + item.size())
                throw std::invalid_argument("Format: bad placeholder in format");
            if (index >= args.size())
                throw std::out_of_range("Format: placeholder index exceeds the argument count");
            out += ApplySpecifier(args[index], specifier);
            // The loop's increment then steps past the closing brace.
            i = close;
        } else if (c == '}') {
            // A doubled brace gives one; a lone closing brace is copied as it is, not rejected.
            if (i + 1 < format.size() && format[i + 1] == '}') ++i;
            out += '}';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace engine
