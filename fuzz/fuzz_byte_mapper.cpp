// The vector substitution kernels against the portable loop, byte for byte and sum for sum, on every input.
//
// Input: up to 256 leading bytes make the table (the client's send table fills the rest); the next byte
// picks an unaligned start; the remaining bytes are the data. Every kernel the CPU has maps the data into
// another buffer and in place, summing the plain bytes and the mapped ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "net/ByteMapper.h"
#include "net/PacketParser.h"

using namespace NXBasic::Net;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteMap map = PacketParser::g_SendByteMap;
    const size_t tableBytes = size < 256 ? size : 256;
    for (size_t i = 0; i < tableBytes; ++i)
        map[i] = data[i];
    if (size <= tableBytes) return 0;
    const size_t offset = data[tableBytes] % 32;
    std::span<const uint8_t> input(data + tableBytes + 1, size - tableBytes - 1);

    // The data copied behind an unaligned start, so that the vector loads and stores straddle lines.
    std::vector<uint8_t> source(offset + input.size());
    std::copy(input.begin(), input.end(), source.begin() + static_cast<std::ptrdiff_t>(offset));
    std::span<const uint8_t> src = std::span<const uint8_t>(source).subspan(offset);

    std::vector<uint8_t> expected(src.size());
    uint8_t plainSum = 0;
    uint8_t mappedSum = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        expected[i] = map[src[i]];
        plainSum = static_cast<uint8_t>(plainSum + src[i]);
        mappedSum = static_cast<uint8_t>(mappedSum + expected[i]);
    }
    std::vector<uint8_t> reference(src.size());
    fuzzsupport::Check(ByteMapper::Map(ByteMapper::Kernel::Portable, src, reference, map, false) == plainSum,
                       "portable sum of the plain bytes");
    fuzzsupport::Check(reference == expected, "portable bytes");

    for (ByteMapper::Kernel kernel :
         {ByteMapper::Kernel::Ssse3, ByteMapper::Kernel::Avx2, ByteMapper::Kernel::Avx512Vbmi}) {
        if (!ByteMapper::Supported(kernel)) continue;
        std::vector<uint8_t> out(src.size() + 1, 0xA5);
        std::span<uint8_t> target = std::span<uint8_t>(out).first(src.size());
        fuzzsupport::Check(ByteMapper::Map(kernel, src, target, map, false) == plainSum,
                           "vector sum of the plain bytes");
        fuzzsupport::Check(std::equal(target.begin(), target.end(), reference.begin()), "vector bytes");
        fuzzsupport::Check(out.back() == 0xA5, "vector kernel wrote past the end");

        std::vector<uint8_t> inPlace(source);
        std::span<uint8_t> place = std::span<uint8_t>(inPlace).subspan(offset);
        fuzzsupport::Check(ByteMapper::Map(kernel, place, place, map, true) == mappedSum,
                           "vector sum of the mapped bytes, in place");
        fuzzsupport::Check(std::equal(place.begin(), place.end(), reference.begin()),
                           "vector bytes, in place");
    }
    return 0;
}
