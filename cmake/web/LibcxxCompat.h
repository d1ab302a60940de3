// Force-included in the browser build (cmake/TetherorbWebDependencies.cmake): the C++20 library pieces the
// code uses that Emscripten 3.1.6's libc++ 13 lacks: std::bit_cast, std::make_unique_for_overwrite, and
// floating-point to_chars/from_chars (on the C library's printf and strtod; the wasm C locale is "C").
#pragma once
#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    // The builtin also works in constant expressions, where a memcpy would not, and it refuses to
    // compile when the two types differ in size.
    return __builtin_bit_cast(To, from);
}

template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t n) {
    // Without parentheses after the brackets, the elements are default-initialised: plain bytes
    // hold no defined value until the caller writes them.
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
template <class T>
    requires(!is_array_v<T>)
unique_ptr<T> make_unique_for_overwrite() {
    return unique_ptr<T>(new T);
}

namespace tetherorb_compat {
// Takes snprintf's return value, which is the length the full text needs without its terminator.
// The terminator needs room too, so "0.5" (n = 3) takes a range of at least 4 characters.
inline to_chars_result Printed(char* first, char* last, int n) {
    if (n < 0 || n >= last - first) return {last, errc::value_too_large};
    return {first + n, errc()};
}
// The shortest text that reads back as the same value.
template <class F>
to_chars_result Shortest(char* first, char* last, F value) {
    char text[64];
    // Tries one more significant digit each round until the text reads back equal in type F; 17
    // digits are enough for any double. A NaN never compares equal, so it runs through every round
    // and keeps the last text.
    for (int precision = 1; precision <= 17; ++precision) {
        snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (static_cast<F>(strtod(text, nullptr)) == value) break;
    }
    return Printed(first, last, snprintf(first, static_cast<size_t>(last - first), "%s", text));
}
template <class F>
from_chars_result Read(const char* first, const char* last, F& value) {
    char text[512];
    const size_t n = static_cast<size_t>(last - first) < sizeof text - 1 ? static_cast<size_t>(last - first)
                                                                          : sizeof text - 1;
    // strtod needs a terminated string and the caller's range may have none, so at most 511
    // characters are copied and ended here.
    memcpy(text, first, n);
    text[n] = '\0';
    // from_chars takes no leading blanks or '+', which strtod would.
    if (n == 0 || text[0] == ' ' || text[0] == '\t' || text[0] == '+' || text[0] == '\n')
        return {first, errc::invalid_argument};
    char* end = nullptr;
    const double parsed = strtod(text, &end);
    if (end == text) return {first, errc::invalid_argument};
    value = static_cast<F>(parsed);
    // The length used in the copy is carried over to the caller's range: for "1.5,2" the result
    // points at the comma.
    return {first + (end - text), errc()};
}
} // namespace tetherorb_compat

inline to_chars_result to_chars(char* first, char* last, double value) {
    return tetherorb_compat::Shortest(first, last, value);
}
// Comparing as float keeps the text short: 0.1f stops at "0.1", while the same value widened to
// double would need "0.10000000149011612".
inline to_chars_result to_chars(char* first, char* last, float value) {
    return tetherorb_compat::Shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    const char* spec = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
    return tetherorb_compat::Printed(first, last,
                                     snprintf(first, static_cast<size_t>(last - first), spec, precision, value));
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return to_chars(first, last, static_cast<double>(value), format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return tetherorb_compat::Read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return tetherorb_compat::Read(first, last, value);
}

} // namespace std
#endif
