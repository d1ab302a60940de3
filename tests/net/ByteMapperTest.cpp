// The substitution kernels against a plain byte loop and against each other: random tables (permutations
// and arbitrary ones), lengths around every vector width, unaligned starts, in place and into another buffer.
#include "net/ByteMapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "net/PacketParser.h"

namespace NXBasic::Net {
namespace {

using Kernel = ByteMapper::Kernel;

// The kernels differ from one processor to the next: the output says which were held against the byte loop.
const std::vector<Kernel>& SupportedKernels() {
    static const std::vector<Kernel> kernels = [] {
        std::vector<Kernel> found;
        std::string names;
        for (Kernel k : {Kernel::Portable, Kernel::Ssse3, Kernel::Avx2, Kernel::Avx512Vbmi}) {
            if (!ByteMapper::Supported(k)) continue;
            found.push_back(k);
            names += names.empty() ? "" : " ";
            names += ByteMapper::Name(k);
        }
        std::printf("kernels on this CPU: %s\n", names.c_str());
        return found;
    }();
    return kernels;
}

ByteMap RandomTable(std::mt19937& rng, bool permutation) {
    ByteMap map{};
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<uint8_t>(permutation ? i : rng());
    if (permutation) std::shuffle(map.begin(), map.end(), rng);
    return map;
}

struct Expected {
    std::vector<uint8_t> out;
    uint8_t sumIn = 0;
    uint8_t sumOut = 0;
};

Expected ByteLoop(std::span<const uint8_t> in, const ByteMap& map) {
    Expected e;
    for (uint8_t b : in) {
        e.out.push_back(map[b]);
        e.sumIn = static_cast<uint8_t>(e.sumIn + b);
        e.sumOut = static_cast<uint8_t>(e.sumOut + map[b]);
    }
    return e;
}

TEST(ByteMapper, EveryKernelMatchesTheByteLoopOnRandomTablesAndOddLengths) {
    std::mt19937 rng(20240611);
    std::vector<size_t> lengths{0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 95, 255, 256, 257, 1023};
    for (int extra = 0; extra < 6; ++extra)
        lengths.push_back(1 + rng() % 20000);
    std::vector<uint8_t> source(20000 + 64);
    for (uint8_t& b : source)
        b = static_cast<uint8_t>(rng());

    for (int t = 0; t < 8; ++t) {
        const ByteMap map = t == 0 ? PacketParser::g_SendByteMap : RandomTable(rng, t % 2 == 1);
        for (size_t n : lengths) {
            const size_t offset = rng() % 32;
            std::span<const uint8_t> in = std::span<const uint8_t>(source).subspan(offset, n);
            const Expected expected = ByteLoop(in, map);
            for (Kernel kernel : SupportedKernels()) {
                SCOPED_TRACE(testing::Message() << ByteMapper::Name(kernel) << " table " << t << " n " << n
                                                << " offset " << offset);
                // Into another buffer, also unaligned, summing the plain bytes.
                std::vector<uint8_t> out(n + 7, 0xEE);
                std::span<uint8_t> target = std::span<uint8_t>(out).subspan(3, n);
                EXPECT_EQ(ByteMapper::Map(kernel, in, target, map, false), expected.sumIn);
                ASSERT_TRUE(std::equal(target.begin(), target.end(), expected.out.begin()));
                EXPECT_EQ(out[2], 0xEE);
                EXPECT_EQ(out[n + 3], 0xEE) << "wrote past the end";
                // In place, summing the bytes written.
                std::vector<uint8_t> inPlace(in.begin(), in.end());
                EXPECT_EQ(ByteMapper::Map(kernel, inPlace, inPlace, map, true), expected.sumOut);
                ASSERT_EQ(inPlace, expected.out);
            }
        }
    }
}

// Every byte value in every lane of a vector, for the identity and for the codec's tables: a row or lane
// mix-up of the shuffle kernels shows here even where random data might miss it.
TEST(ByteMapper, EveryValueInEveryLane) {
    std::vector<uint8_t> all(256 * 33);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint8_t>(i + i / 256);
    ByteMap identity{};
    for (int i = 0; i < 256; ++i)
        identity[i] = static_cast<uint8_t>(i);
    for (const ByteMap* map :
         std::vector<const ByteMap*>{&identity, &PacketParser::g_SendByteMap, &PacketParser::g_RecvByteMap}) {
        const Expected expected = ByteLoop(all, *map);
        for (Kernel kernel : SupportedKernels()) {
            std::vector<uint8_t> out(all.size());
            EXPECT_EQ(ByteMapper::Map(kernel, all, out, *map, true), expected.sumOut)
                << ByteMapper::Name(kernel);
            EXPECT_EQ(out, expected.out) << ByteMapper::Name(kernel);
        }
    }
}

TEST(ByteMapper, MapUsesTheBestKernelTheCpuHasAndRefusesAShortTarget) {
    const Kernel best = ByteMapper::Best();
    EXPECT_TRUE(ByteMapper::Supported(best));
    const Kernel expected = ByteMapper::Supported(Kernel::Avx512Vbmi) ? Kernel::Avx512Vbmi
                            : ByteMapper::Supported(Kernel::Avx2)    ? Kernel::Avx2
                            : ByteMapper::Supported(Kernel::Ssse3) ? Kernel::Ssse3
                                                                   : Kernel::Portable;
    EXPECT_EQ(best, expected);
    std::vector<uint8_t> in(40), out(39);
    EXPECT_THROW(ByteMapper::Map(in, out, PacketParser::g_SendByteMap, false), std::out_of_range);
}

// The permute kernel's last step is masked: every tail length from 0 to 63 behind every whole step count
// from 0 to 2, with guard bytes on both sides of the target and the source followed by bytes that would
// change the sum if they were read.
TEST(ByteMapper, ThePermuteKernelsMaskedTailReadsAndWritesOnlyItsBytes) {
    if (!ByteMapper::Supported(Kernel::Avx512Vbmi)) GTEST_SKIP() << "this CPU has no avx512vbmi kernel";
    std::mt19937 rng(7);
    const ByteMap map = RandomTable(rng, false);
    std::vector<uint8_t> source(64 * 3 + 64 + 64);
    for (uint8_t& b : source)
        b = static_cast<uint8_t>(rng() | 1);
    for (size_t n = 0; n < 64 * 3; ++n) {
        std::span<const uint8_t> in = std::span<const uint8_t>(source).first(n);
        const Expected expected = ByteLoop(in, map);
        std::vector<uint8_t> out(n + 128, 0xEE);
        std::span<uint8_t> target = std::span<uint8_t>(out).subspan(64, n);
        EXPECT_EQ(ByteMapper::Map(Kernel::Avx512Vbmi, in, target, map, false), expected.sumIn) << n;
        EXPECT_EQ(ByteMapper::Map(Kernel::Avx512Vbmi, in, target, map, true), expected.sumOut) << n;
        ASSERT_TRUE(std::equal(target.begin(), target.end(), expected.out.begin())) << n;
        ASSERT_TRUE(std::all_of(out.begin(), out.begin() + 64, [](uint8_t b) { return b == 0xEE; })) << n;
        ASSERT_TRUE(std::all_of(out.end() - 64, out.end(), [](uint8_t b) { return b == 0xEE; })) << n;
    }
}

} // namespace
} // namespace NXBasic::Net
