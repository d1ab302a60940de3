/*
 * Copies the text byte by byte between single quotes, turning a line break into \x0a, for example.
 */
#include "engine/assets/internal/QuotedPath.h"

namespace engine::internal {

std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string result = "'";
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xc3 would be negative and pass for a control
        // character.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            result += "\\x";
            result += kHex[byte >> 4];
            result += kHex[byte & 0xf];
        } else {
            result += c;
        }
    }
    result += '\'';
    return result;
}

}  // namespace engine::internal
