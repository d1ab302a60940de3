// The engine's random numbers: one seedable generator (xoshiro128**), identical on every platform.
// Integer ranges exclude the upper bound; real ranges include both ends.
#pragma once

#include <cstdint>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 0) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextUInt();
    // [min, max) for integers; min when max <= min.
    int Range(int min, int max);
    // [min, max] for reals.
    float Range(float min, float max);
    // [0, 1]
    float Value();

private:
    uint32_t s_[4];
};

// Static view of the running engine's generator (or a process-wide one without an engine).
class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float value();
    static RandomGenerator& Generator();
    static void Bind(RandomGenerator* generator);
};

} // namespace engine
