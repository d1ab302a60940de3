// The kernels behind ByteMapper: each writes map[src[i]] to dst[i] for i < n (dst == src allowed) and
// returns the 8-bit sum of src (sumOutput false) or dst (true). The vector kernels are compiled for their
// instruction sets function by function; call them only when the CPU has them. Internal to the net library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NXBasic::Net::internal {

uint8_t MapPortable(const uint8_t* src, uint8_t* dst, std::size_t n, const uint8_t* map, bool sumOutput);

#if defined(__x86_64__) || defined(__i386__)
#define TETHERORB_X86_KERNELS 1
uint8_t MapSsse3(const uint8_t* src, uint8_t* dst, std::size_t n, const uint8_t* map, bool sumOutput);
uint8_t MapAvx2(const uint8_t* src, uint8_t* dst, std::size_t n, const uint8_t* map, bool sumOutput);
// Needs AVX-512 F, BW and VBMI.
uint8_t MapAvx512Vbmi(const uint8_t* src, uint8_t* dst, std::size_t n, const uint8_t* map, bool sumOutput);
#endif

} // namespace NXBasic::Net::internal
