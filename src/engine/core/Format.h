// Composite formatting in the style the system's messages are written in: "{0}", "{1:F2}", "{{" for a brace.
//
// Arguments become text through ToText(): numbers always use '.' as the decimal point, bool is "True" or
// "False", enumerations print their underlying value, and any type with a ToString() member is accepted.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// A formatted argument: its text, and its numeric value when it is a number (for "F2", "D3", "X").
struct FormatArg {
    std::string text;
    enum class Kind { Text, Integer, Real } kind = Kind::Text;
    long long integer = 0;
    double real = 0.0;
};

std::string RealToText(double value);
std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args);

template <typename T> FormatArg MakeFormatArg(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return {value ? "True" : "False"};
    } else if constexpr (std::is_enum_v<U>) {
        auto v = static_cast<long long>(static_cast<std::underlying_type_t<U>>(value));
        return {std::to_string(v), FormatArg::Kind::Integer, v};
    } else if constexpr (std::is_integral_v<U>) {
        return {std::to_string(value), FormatArg::Kind::Integer, static_cast<long long>(value)};
    } else if constexpr (std::is_floating_point_v<U>) {
        return {RealToText(static_cast<double>(value)), FormatArg::Kind::Real, 0, static_cast<double>(value)};
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return {std::string(std::string_view(value))};
    } else if constexpr (requires(const U& v) {
                             { v.ToString() } -> std::convertible_to<std::string>;
                         }) {
        return {value.ToString()};
    } else if constexpr (requires(const U& v) {
                             { v->ToString() } -> std::convertible_to<std::string>;
                         }) {
        return {value ? value->ToString() : std::string()};
    } else {
        static_assert(sizeof(U) == 0, "engine::Format: no text form for this argument type");
    }
}

// The text of one value, as "{0}" would show it.
template <typename T> std::string ToText(const T& value) {
    return MakeFormatArg(value).text;
}

template <typename... Args> std::string Format(std::string_view format, const Args&... args) {
    return FormatArgs(format, std::vector<FormatArg>{MakeFormatArg(args)...});
}

} // namespace engine
