// Little-endian loads and stores of fixed-width values at unaligned addresses.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace NXBasic::Net::internal {

template <typename T> inline T ByteSwap(T value) {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    // Unsigned, so the right shift below cannot bring in copies of a sign bit.
    U u = static_cast<U>(value);
    U out = 0;
    // Takes bytes from the low end and pushes each in at the bottom, so the first ends up highest:
    // 0x1234 gives 0x34, then 0x3412.
    for (size_t i = 0; i < sizeof(T); ++i)
        out = static_cast<U>((out << 8) | ((u >> (8 * i)) & 0xFF));
    return static_cast<T>(out);
}

template <typename T> inline void StoreLE(uint8_t* out, T value) {
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) value = ByteSwap(value);
    std::memcpy(out, &value, sizeof(T));
}

template <typename T> inline T LoadLE(const uint8_t* in) {
    T value;
    // memcpy works at any alignment, where a cast pointer would not.
    std::memcpy(&value, in, sizeof(T));
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) value = ByteSwap(value);
    return value;
}

} // namespace NXBasic::Net::internal
