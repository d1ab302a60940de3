/*
 * Spreads a 32-bit seed over four state words, steps them with xors, shifts and rotates, and
 * derives ranges and fractions from the raw 32-bit draws. The static calls go through Generator(),
 * which returns the bound generator or, with none bound, a process-wide one with a fixed seed.
 * Each draw advances shared state, so a sequence repeats only with the same seed and the same
 * order of calls.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {

// Advances x in place, so the four calls in Seed take successive values from one seed.
uint32_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

RandomGenerator* g_bound = nullptr;

} // namespace

void RandomGenerator::Seed(uint32_t seed) {
    uint64_t x = seed;
    for (uint32_t& s : s_)
        s = SplitMix(x);
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Scales the draw by its high bits: with a span of 6, a draw of 0x80000000 gives 3, and the
    // largest gives 5, so max is never reached. The 64-bit span keeps INT_MIN to INT_MAX from
    // overflowing.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

float RandomGenerator::Value() {
    constexpr uint32_t kMax = (1u << 24) - 1;
    // The shift binds before the mask. 24 bits fit a float exactly, and dividing by the largest
    // such value makes 1 reachable.
    return static_cast<float>(NextUInt() >> 8 & kMax) / static_cast<float>(kMax);
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * Value();
}

RandomGenerator& Random::Generator() {
    static RandomGenerator process(0x5EED);
    return g_bound ? *g_bound : process;
}
void Random::Bind(RandomGenerator* generator) {
    g_bound = generator;
}
void Random::InitState(uint32_t seed) {
    Generator().Seed(seed);
}
int Random::Range(int min, int max) {
    return Generator().Range(min, max);
}
float Random::Range(float min, float max) {
    return Generator().Range(min, max);
}
float Random::value() {
    return Generator().Value();
}

} // namespace engine
