// The game's sound effects, synthesized: soft, short and in tune (notes of E major), quiet enough to repeat,
// all as loud as each other.
#include "assetgen/Generated.h"
#include "assetgen/SoundSynth.h"

namespace assetgen {

namespace {

constexpr double kB5 = 987.77, kE6 = 1318.51, kGs6 = 1661.22, kB6 = 1975.53;

// Every sound is brought to the same loudness (its strongest 50 ms), its peak a decibel under full scale.
constexpr double kLoudnessDb = -16, kMaxPeak = 0.89;

std::vector<int16_t> Finish(SoundSynth& s, bool loop = false) {
    s.NormalizeLoudness(kLoudnessDb, kMaxPeak, !loop);
    return s.Samples();
}

std::vector<int16_t> Click() {
    SoundSynth s(0.08, 1);
    s.Tone(0, 0.08, 1400, 1100, 0.6, 0.002, 0.012, {1.0, 0.0, 0.2});
    s.Noise(0, 0.02, 6000, 3000, 800, 0.15, 0.0005, 0.004);
    return Finish(s);
}

// A low thud: a deep knock falling in pitch over a short, dull burst.
std::vector<int16_t> Death() {
    SoundSynth s(0.5, 2);
    s.Tone(0, 0.5, 160, 48, 0.8, 0.003, 0.11, {1.0, 0.45, 0.15});
    s.Noise(0, 0.16, 900, 180, 40, 0.5, 0.001, 0.035);
    return Finish(s);
}

std::vector<int16_t> Pickup() {
    SoundSynth s(0.26, 3);
    s.Tone(0, 0.12, kB5, kB5, 0.5, 0.003, 0.05, {1.0, 0.25});
    s.Tone(0.06, 0.2, kE6, kE6, 0.6, 0.003, 0.07, {1.0, 0.25});
    return Finish(s);
}

// The boost's bed: a steady rush of wind with a soft chord in it, made to loop for as long as the boost
// runs (the pitches fit whole cycles into the loop).
std::vector<int16_t> Boost() {
    constexpr double kLoop = 0.4, kOverlap = 0.1, kAll = kLoop + kOverlap;
    SoundSynth s(kAll, 4);
    s.Noise(0, kAll, 1800, 1800, 250, 0.9, 0, 1e9);
    s.Tone(0, kAll, 195, 195, 0.22, 0, 1e9, {1.0, 0.5, 0.2});
    s.Tone(0, kAll, 292.5, 292.5, 0.14, 0, 1e9);
    s.MakeLoop(kOverlap);
    return Finish(s, true);
}

std::vector<int16_t> Gold() {
    SoundSynth s(0.36, 5);
    s.Tone(0, 0.09, kB5, kB5, 0.5, 0.002, 0.05, {1.0, 0.0, 0.3});
    s.Tone(0.08, 0.28, kE6, kE6, 0.6, 0.002, 0.09, {1.0, 0.0, 0.3});
    s.Tone(0.08, 0.28, kB6, kB6, 0.12, 0.01, 0.07);
    return Finish(s);
}

std::vector<int16_t> Shatter() {
    SoundSynth s(0.6, 6);
    s.Noise(0, 0.5, 9000, 4000, 1500, 0.6, 0.001, 0.09);
    // Shards: short bright partials scattered over the first quarter of a second.
    const double notes[] = {kE6, kGs6, kB6, kE6 * 2, kGs6 * 2};
    for (int i = 0; i < 12; ++i) {
        double at = s.random().Range(0.0f, 0.25f);
        double pitch = notes[s.random().Range(0, 5)];
        s.Tone(at, 0.34, pitch, pitch * 0.995, s.random().Range(0.08f, 0.2f), 0.001,
               s.random().Range(0.03f, 0.08f));
    }
    return Finish(s);
}

// The line thrown: a quick rising blip.
std::vector<int16_t> Throw() {
    SoundSynth s(0.1, 7);
    s.Tone(0, 0.1, 520, 1500, 0.6, 0.004, 0.035, {1.0, 0.3});
    return Finish(s);
}

// The line caught: a soft, short click.
std::vector<int16_t> Catch() {
    SoundSynth s(0.06, 8);
    s.Tone(0, 0.06, 900, 760, 0.5, 0.001, 0.012, {1.0, 0.4});
    s.Noise(0, 0.015, 4000, 2000, 500, 0.25, 0.0005, 0.003);
    return Finish(s);
}

GeneratedFile Mp3(const char* name, const std::vector<int16_t>& samples) {
    return {std::string("Res/Music/") + name, EncodeMp3(samples, SoundSynth::kRate, 64)};
}
GeneratedFile Wav(const char* name, const std::vector<int16_t>& samples) {
    return {std::string("Res/Music/") + name, EncodeWav(samples, SoundSynth::kRate)};
}

} // namespace

std::vector<GeneratedFile> Sounds() {
    return {Mp3("ClickBtn.mp3", Click()), Mp3("Dei.mp3", Death()),    Mp3("EatPower.mp3", Pickup()),
            Wav("ChongCi.wav", Boost()),  Mp3("GetGold.mp3", Gold()), Wav("Posui.wav", Shatter()),
            Mp3("Throw.mp3", Throw()),    Mp3("Catch.mp3", Catch())};
}

} // namespace assetgen
