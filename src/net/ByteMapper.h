// Byte substitution through a 256-entry table, with the 8-bit sum of the plain bytes taken in the same
// pass: the inner loop of the framing codec.
//
// Four kernels give the same bytes and the same sums for any table:
//   - Avx512Vbmi holds the whole table in four registers and maps 64 bytes with two two-source byte
//     permutes and a blend on the top bit;
//   - Avx2 and Ssse3 split the table into sixteen rows of 16 bytes, look every row up with one byte
//     shuffle and keep only the lanes whose high nibble names the row (32 and 16 bytes per step);
//   - Portable, eight bytes per step through the table, for any CPU.
// The best kernel the CPU has is chosen once at start-up; Map uses it. The others stay callable where the
// CPU has them, so that tests and the fuzz target can hold each against the portable loop.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace NXBasic::Net {

using ByteMap = std::array<uint8_t, 256>;

class ByteMapper {
public:
    enum class Kernel { Portable = 0, Ssse3 = 1, Avx2 = 2, Avx512Vbmi = 3 };

    // The kernel Map uses: the best one the CPU reported at start-up.
    static Kernel Best();
    static bool Supported(Kernel kernel);
    static const char* Name(Kernel kernel);

    // Writes map[src[i]] to dst[i] and answers the 8-bit sum of the bytes of src (sumOutput false) or of
    // the bytes written (true). dst is src itself or does not overlap it. Throws std::out_of_range when
    // dst is shorter than src, std::invalid_argument for a kernel the CPU does not have.
    static uint8_t Map(std::span<const uint8_t> src, std::span<uint8_t> dst, const ByteMap& map,
                       bool sumOutput);
    static uint8_t Map(Kernel kernel, std::span<const uint8_t> src, std::span<uint8_t> dst,
                       const ByteMap& map, bool sumOutput);
};

} // namespace NXBasic::Net
