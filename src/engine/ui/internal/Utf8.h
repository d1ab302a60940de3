// UTF-8 text as code points, and its length in UTF-16 units (what character limits count).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui_internal {

// The code point at `pos`, moving `pos` past it; a broken sequence gives U+FFFD and moves one byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
// Units of UTF-16: two for code points above U+FFFF, one for the others.
inline size_t Utf16Units(char32_t cp) {
    return cp > 0xFFFF ? 2 : 1;
}
size_t Utf16Length(std::string_view text);
size_t CodePointCount(std::string_view text);
// The byte offset of code point `index` (the size for an index at or past the end).
size_t ByteOffsetOf(std::string_view text, size_t index);

} // namespace engine::ui_internal
