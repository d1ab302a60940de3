/*
 * Picks a byte-mapping kernel for the CPU once, during static initialisation, and sends each
 * mapping call to it. The plain Map overload goes straight to Run with the stored choice, while
 * the overload taking a kernel asks Supported first. Both end in Run, which checks the sizes and
 * passes raw pointers to the kernel functions.
 */
#include "net/ByteMapper.h"

#include <stdexcept>
#include <string>

#include "net/internal/ByteMapKernels.h"

namespace NXBasic::Net {

namespace {

#if TETHERORB_X86_KERNELS
// The permute kernel also uses the byte-granular masks of AVX-512 BW.
bool HasVbmi() {
    return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512f");
}
#endif

ByteMapper::Kernel Detect() {
#if TETHERORB_X86_KERNELS
    // Needed because this runs during static initialisation, possibly before the runtime has
    // filled in the feature data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    // Widest first, since the first match wins: a CPU with AVX2 also reports SSSE3, so testing
    // ssse3 earlier would settle for 16-byte steps.
    if (HasVbmi()) return ByteMapper::Kernel::Avx512Vbmi;
    if (__builtin_cpu_supports("avx2")) return ByteMapper::Kernel::Avx2;
    if (__builtin_cpu_supports("ssse3")) return ByteMapper::Kernel::Ssse3;
#endif
    return ByteMapper::Kernel::Portable;
}

// Set while the program starts. Before that (a caller in another file's static initialisation) it reads
// as zero, which is the portable kernel: correct, only slower.
const ByteMapper::Kernel kBest = Detect();

} // namespace

ByteMapper::Kernel ByteMapper::Best() {
    return kBest;
}

// Asks the CPU about this one kernel instead of comparing with kBest. In a build without the x86
// kernels, their values reach the default and give false.
bool ByteMapper::Supported(Kernel kernel) {
    switch (kernel) {
        case Kernel::Portable:
            return true;
#if TETHERORB_X86_KERNELS
        case Kernel::Ssse3:
            return __builtin_cpu_supports("ssse3");
        case Kernel::Avx2:
            return __builtin_cpu_supports("avx2");
        case Kernel::Avx512Vbmi:
            return HasVbmi();
#endif
        default:
            return false;
    }
}

const char* ByteMapper::Name(Kernel kernel) {
    switch (kernel) {
        case Kernel::Portable:
            return "portable";
        case Kernel::Ssse3:
            return "ssse3";
        case Kernel::Avx2:
            return "avx2";
        case Kernel::Avx512Vbmi:
            return "avx512vbmi";
    }
    // Reached only by a value outside the four enumerators, so that Map can still build its error
    // text.
    return "?";
}

namespace {

// The kernel without the CPU check: kBest needs none, a kernel asked for by name has had it.
uint8_t Run(ByteMapper::Kernel kernel, std::span<const uint8_t> src, std::span<uint8_t> dst,
            const ByteMap& map, bool sumOutput) {
    // The kernels receive only the source length, so this is the one bounds check on dst. With 10
    // source bytes, a target of 8 throws, while one of 12 passes and the kernel is told 10.
    if (dst.size() < src.size()) throw std::out_of_range("ByteMapper::Map: target shorter than source");
    switch (kernel) {
#if TETHERORB_X86_KERNELS
        case ByteMapper::Kernel::Avx512Vbmi:
            return internal::MapAvx512Vbmi(src.data(), dst.data(), src.size(), map.data(), sumOutput);
        case ByteMapper::Kernel::Avx2:
            return internal::MapAvx2(src.data(), dst.data(), src.size(), map.data(), sumOutput);
        case ByteMapper::Kernel::Ssse3:
            return internal::MapSsse3(src.data(), dst.data(), src.size(), map.data(), sumOutput);
#endif
        default:
            return internal::MapPortable(src.data(), dst.data(), src.size(), map.data(), sumOutput);
    }
}

} // namespace

uint8_t ByteMapper::Map(std::span<const uint8_t> src, std::span<uint8_t> dst, const ByteMap& map,
                        bool sumOutput) {
    return Run(kBest, src, dst, map, sumOutput);
}

uint8_t ByteMapper::Map(Kernel kernel, std::span<const uint8_t> src, std::span<uint8_t> dst,
                        const ByteMap& map, bool sumOutput) {
    // Must come before Run, which would otherwise execute instructions the CPU lacks. An
    // unsupported kernel is therefore reported ahead of a short target.
    if (!Supported(kernel))
        throw std::invalid_argument(std::string("ByteMapper::Map: this CPU has no ") + Name(kernel) +
                                    " kernel");
    return Run(kernel, src, dst, map, sumOutput);
}

} // namespace NXBasic::Net
