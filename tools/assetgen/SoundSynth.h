// A small additive synthesizer for the game's sound effects, and WAV and MP3 (LAME) encoders. Mono, 16-bit,
// 44,100 samples a second: the rate the game mixes at, so no clip is resampled (which cuts its end).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace assetgen {

class SoundSynth {
public:
    static constexpr int kRate = 44100;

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
    // To this loudness (ClipLoudness, dB of full scale), the peak kept at or under maxPeak of full scale;
    // with 5 ms fades at both ends unless the sound is a loop.
    void NormalizeLoudness(double loudnessDb, double maxPeak, bool fadeEdges = true);
    // Makes the sound loop without a seam: its last `overlap` seconds are cross-faded into its start and
    // dropped, so the end runs on into the start.
    void MakeLoop(double overlap);

    std::vector<int16_t> Samples() const;
    engine::RandomGenerator& random() { return random_; }

private:
    std::vector<double> mix_;
    engine::RandomGenerator random_;
};

// What a listener hears of a clip: its length, the silence before it starts (under -50 dB of full scale),
// its peak and its loudness, the strongest 50 ms of it (RMS, dB of full scale): short effects are judged by
// their body, not by the quiet tail that a whole-clip average would count.
struct ClipMeasure {
    double seconds = 0, leadingSeconds = 0, peakDb = -120, loudnessDb = -120;
};
ClipMeasure MeasureClip(const std::vector<int16_t>& samples, int rate);

// MP3 with its encoder delay and padding written in a LAME "Info" frame first, where the bit rate leaves room
// for it (64 kbit/s does): decoders that read it (the game's) play exactly the samples given, with no
// leading silence.
std::string EncodeWav(const std::vector<int16_t>& samples, int rate);
std::string EncodeMp3(const std::vector<int16_t>& samples, int rate, int kbps);

} // namespace assetgen
