#include "net/internal/ByteMapKernels.h"

#include <algorithm>
#include <cstring>

#if TETHERORB_X86_KERNELS
#include <immintrin.h>
#endif

namespace NXBasic::Net::internal {

namespace {

constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;

// The sum of the four 16-bit lanes.
inline uint32_t FoldLanes(uint64_t lanes) {
    return static_cast<uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) +
                                 (lanes >> 48));
}

// Four look-ups assembled into one 32-bit store (measured faster here than one 64-bit word or byte stores).
inline uint32_t MapHalf(uint32_t x, const uint8_t* map) {
    return static_cast<uint32_t>(map[x & 0xFF]) | static_cast<uint32_t>(map[(x >> 8) & 0xFF]) << 8 |
           static_cast<uint32_t>(map[(x >> 16) & 0xFF]) << 16 | static_cast<uint32_t>(map[x >> 24]) << 24;
}

inline uint32_t MapTail(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t* map, bool sumOutput) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t plain = src[i];
        const uint8_t mapped = map[plain];
        dst[i] = mapped;
        sum += sumOutput ? mapped : plain;
    }
    return sum;
}

// Eight bytes per step; byte lanes map in place, so the host's byte order does not matter. The checksum
// adds whole words into 16-bit lanes (each lane gains at most 255 per step, so 256 steps cannot overflow
// it) and folds the lanes once per block: the sum never waits on a table look-up of the previous step.
template <bool SumOutput> uint8_t MapWords(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t* map) {
    uint32_t sum = 0;
    size_t i = 0;
    constexpr size_t kBlockWords = 256;
    while (n - i >= 8) {
        const size_t words = std::min((n - i) / 8, kBlockWords);
        uint64_t lanesA = 0;
        uint64_t lanesB = 0;
        for (size_t w = 0; w < words; ++w, i += 8) {
            uint32_t lo, hi;
            std::memcpy(&lo, src + i, 4);
            std::memcpy(&hi, src + i + 4, 4);
            const uint32_t mappedLo = MapHalf(lo, map);
            const uint32_t mappedHi = MapHalf(hi, map);
            std::memcpy(dst + i, &mappedLo, 4);
            std::memcpy(dst + i + 4, &mappedHi, 4);
            const uint64_t summed = SumOutput ? (static_cast<uint64_t>(mappedHi) << 32 | mappedLo)
                                              : (static_cast<uint64_t>(hi) << 32 | lo);
            lanesA += summed & kLowBytes;
            lanesB += (summed >> 8) & kLowBytes;
        }
        sum += FoldLanes(lanesA) + FoldLanes(lanesB);
    }
    sum += MapTail(src + i, dst + i, n - i, map, SumOutput);
    return static_cast<uint8_t>(sum);
}

} // namespace

uint8_t MapPortable(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t* map, bool sumOutput) {
    return sumOutput ? MapWords<true>(src, dst, n, map) : MapWords<false>(src, dst, n, map);
}

#if TETHERORB_X86_KERNELS

// The shuffle kernels. A byte shuffle looks up 16 entries by the low nibble of each index byte and gives 0
// where the index byte has its top bit set. Bytes below 128 are looked up in rows 0..7, bytes from 128
// (top bit flipped) in rows 8..15. Within a half, step h takes the index minus 16 h with signed saturation:
// it stays non-negative, with the same low nibble, exactly while h <= the byte's row, and a byte of the
// other half is negative at every step. Each step looks up the difference of row h and row h - 1, so the
// steps of one half add up (by exclusive or) to the byte's own row entry.
template <bool SumOutput>
__attribute__((target("ssse3"))) static uint8_t MapShuffle16(const uint8_t* src, uint8_t* dst, size_t n,
                                                             const uint8_t* map) {
    if (n < 16) return static_cast<uint8_t>(MapTail(src, dst, n, map, SumOutput));
    __m128i rows[16]; // rows[h] for bytes below 128, rows[8 + h] for the others
    __m128i previous = _mm_setzero_si128();
    for (int h = 0; h < 16; ++h) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + 16 * h));
        const __m128i diff = (h % 8 == 0) ? row : _mm_xor_si128(row, previous);
        rows[h] = diff;
        previous = row;
    }
    const __m128i step = _mm_set1_epi8(16);
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    size_t i = 0;
    for (; n - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i a = v;
        __m128i b = _mm_xor_si128(v, flip);
        __m128i ra = _mm_shuffle_epi8(rows[0], a);
        __m128i rb = _mm_shuffle_epi8(rows[8], b);
        for (int h = 1; h < 8; ++h) {
            a = _mm_subs_epi8(a, step);
            b = _mm_subs_epi8(b, step);
            ra = _mm_xor_si128(ra, _mm_shuffle_epi8(rows[h], a));
            rb = _mm_xor_si128(rb, _mm_shuffle_epi8(rows[8 + h], b));
        }
        const __m128i out = _mm_xor_si128(ra, rb);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(SumOutput ? out : v, zero));
    }
    uint32_t sum = static_cast<uint32_t>(_mm_cvtsi128_si64(sums)) +
                   static_cast<uint32_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    sum += MapTail(src + i, dst + i, n - i, map, SumOutput);
    return static_cast<uint8_t>(sum);
}

template <bool SumOutput>
__attribute__((target("avx2"))) static uint8_t MapShuffle32(const uint8_t* src, uint8_t* dst, size_t n,
                                                            const uint8_t* map) {
    if (n < 32) return static_cast<uint8_t>(MapTail(src, dst, n, map, SumOutput));
    // The shuffle works within each 128-bit half of the register: every row sits in both halves.
    __m256i rows[16]; // rows[h] for bytes below 128, rows[8 + h] for the others
    __m128i previous = _mm_setzero_si128();
    for (int h = 0; h < 16; ++h) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + 16 * h));
        const __m128i diff = (h % 8 == 0) ? row : _mm_xor_si128(row, previous);
        rows[h] = _mm256_broadcastsi128_si256(diff);
        previous = row;
    }
    const __m256i step = _mm256_set1_epi8(16);
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i zero = _mm256_setzero_si256();
    __m256i sums = zero;
    size_t i = 0;
    for (; n - i >= 32; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i a = v;
        __m256i b = _mm256_xor_si256(v, flip);
        __m256i ra = _mm256_shuffle_epi8(rows[0], a);
        __m256i rb = _mm256_shuffle_epi8(rows[8], b);
        for (int h = 1; h < 8; ++h) {
            a = _mm256_subs_epi8(a, step);
            b = _mm256_subs_epi8(b, step);
            ra = _mm256_xor_si256(ra, _mm256_shuffle_epi8(rows[h], a));
            rb = _mm256_xor_si256(rb, _mm256_shuffle_epi8(rows[8 + h], b));
        }
        const __m256i out = _mm256_xor_si256(ra, rb);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(SumOutput ? out : v, zero));
    }
    const __m128i folded = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    uint32_t sum = static_cast<uint32_t>(_mm_cvtsi128_si64(folded)) +
                   static_cast<uint32_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(folded, folded)));
    sum += MapTail(src + i, dst + i, n - i, map, SumOutput);
    return static_cast<uint8_t>(sum);
}

// The table whole in four registers: a two-source byte permute looks up 128 entries by the low seven bits of
// each index byte, so one permute over each half of the table and a blend on the top bit map 64 bytes. The
// last partial step uses masked loads and stores, so nothing is read or written past the end.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) static inline __m512i
Permute64(__m512i v, __m512i t0, __m512i t1, __m512i t2, __m512i t3) {
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

template <bool SumOutput>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) static uint8_t
MapPermute64(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t* map) {
    const __m512i t0 = _mm512_loadu_si512(map);
    const __m512i t1 = _mm512_loadu_si512(map + 64);
    const __m512i t2 = _mm512_loadu_si512(map + 128);
    const __m512i t3 = _mm512_loadu_si512(map + 192);
    const __m512i zero = _mm512_setzero_si512();
    __m512i sums = zero;
    size_t i = 0;
    for (; n - i >= 64; i += 64) {
        const __m512i v = _mm512_loadu_si512(src + i);
        const __m512i out = Permute64(v, t0, t1, t2, t3);
        _mm512_storeu_si512(dst + i, out);
        sums = _mm512_add_epi64(sums, _mm512_sad_epu8(SumOutput ? out : v, zero));
    }
    if (i < n) {
        const __mmask64 tail = (1ull << (n - i)) - 1; // n - i < 64
        const __m512i v = _mm512_maskz_loadu_epi8(tail, src + i);
        const __m512i out = _mm512_maskz_mov_epi8(tail, Permute64(v, t0, t1, t2, t3));
        _mm512_mask_storeu_epi8(dst + i, tail, out);
        sums = _mm512_add_epi64(sums, _mm512_sad_epu8(SumOutput ? out : v, zero));
    }
    // Folded through memory: GCC 12's reduction and extraction intrinsics trip its own uninitialised warning.
    alignas(64) uint64_t lanes[8];
    _mm512_store_si512(lanes, sums);
    uint64_t sum = 0;
    for (uint64_t lane : lanes)
        sum += lane;
    return static_cast<uint8_t>(sum);
}

uint8_t MapSsse3(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t* map, bool sumOutput) {
    return sumOutput ? MapShuffle16<true>(src, dst, n, map) : MapShuffle16<false>(src, dst, n, map);
}

uint8_t MapAvx2(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t* map, bool sumOutput) {
    return sumOutput ? MapShuffle32<true>(src, dst, n, map) : MapShuffle32<false>(src, dst, n, map);
}

uint8_t MapAvx512Vbmi(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t* map, bool sumOutput) {
    return sumOutput ? MapPermute64<true>(src, dst, n, map) : MapPermute64<false>(src, dst, n, map);
}

#endif

} // namespace NXBasic::Net::internal
