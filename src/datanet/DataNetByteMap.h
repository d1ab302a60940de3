// The byte substitution tables of the HTTP transport: fixed data of the program, shared by every transport
// and by the data service, not secrets.
//
//   client sends     g_SendByteMap[b]     service reads    kServiceRecvByteMap[b]  (its inverse)
//   service sends    kServiceSendByteMap  client reads     g_RecvByteMap[b]        (its inverse)
//
// Each table is a permutation of the 256 byte values without fixed points, made at compile time by a
// shuffle with a fixed seed, so the values never change between builds.
#pragma once

#include <array>
#include <cstdint>

namespace Halvard::DataNet {

using ByteMap = std::array<uint8_t, 256>;

namespace detail {

consteval ByteMap ShuffledMap(uint64_t seed) {
    ByteMap map{};
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<uint8_t>(i);
    uint64_t state = seed;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // Sattolo's shuffle: one cycle through all 256 values, so no byte maps to itself.
    for (int i = 255; i > 0; --i) {
        int j = static_cast<int>(next() % static_cast<uint64_t>(i));
        uint8_t t = map[i];
        map[i] = map[j];
        map[j] = t;
    }
    return map;
}

consteval ByteMap Inverse(const ByteMap& map) {
    ByteMap inverse{};
    for (int i = 0; i < 256; ++i)
        inverse[map[i]] = static_cast<uint8_t>(i);
    return inverse;
}

} // namespace detail

inline constexpr ByteMap g_SendByteMap = detail::ShuffledMap(0x9E3779B97F4A7C15ull);
inline constexpr ByteMap g_RecvByteMap = detail::ShuffledMap(0xD1B54A32D192ED03ull);
inline constexpr ByteMap kServiceRecvByteMap = detail::Inverse(g_SendByteMap);
inline constexpr ByteMap kServiceSendByteMap = detail::Inverse(g_RecvByteMap);

} // namespace Halvard::DataNet
