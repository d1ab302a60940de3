// JSON text written by hand on hot paths, where building a document first allocates for every member and
// value. Only strings that need no escaping are written this way (printable ASCII other than '"' and '\'),
// which a JSON writer copies verbatim: a caller checks its strings with IsPlain and hands anything else to
// its JSON library, so the text is byte for byte the library's.
#pragma once

#include <string>
#include <string_view>

namespace engine::json_text {

inline bool IsPlain(std::string_view s) {
    for (char c : s)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
    return true;
}

// `"s"`, for a plain s.
inline void AppendString(std::string& out, std::string_view s) {
    out += '"';
    out += s;
    out += '"';
}

// `"key":"value"`, both plain.
inline void AppendMember(std::string& out, std::string_view key, std::string_view value) {
    AppendString(out, key);
    out += ':';
    AppendString(out, value);
}

} // namespace engine::json_text
