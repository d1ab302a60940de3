// A small additive synthesizer for the game's sound effects, and WAV and MP3 (LAME) encoders. Mono, 16-bit,
// 22,050 samples a second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace assetgen {

class SoundSynth {
public:
    static constexpr int kRate = 22050;

    explicit SoundSynth(double seconds, uint32_t seed);

    // A tone from start for length seconds whose pitch glides exponentially from f0 to f1 Hz, with a
    // linear attack and an exponential decay (time constant tau); harmonic h gets weight harmonics[h-1].
    void Tone(double start, double length, double f0, double f1, double amplitude, double attack, double tau,
              std::vector<double> harmonics = {1.0});
    // White noise through a one-pole low-pass whose cut-off glides from c0 to c1 Hz, then high-passed at hp
    // Hz.
    void Noise(double start, double length, double c0, double c1, double hp, double amplitude, double attack,
               double tau);
    // Peak at `peak` of full scale, with 5 ms fades at both ends.
    void Normalize(double peak);

    std::vector<int16_t> Samples() const;
    engine::RandomGenerator& random() { return random_; }

private:
    std::vector<double> mix_;
    engine::RandomGenerator random_;
};

std::string EncodeWav(const std::vector<int16_t>& samples, int rate);
std::string EncodeMp3(const std::vector<int16_t>& samples, int rate, int kbps);

} // namespace assetgen
