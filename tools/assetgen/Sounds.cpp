// The game's sound effects, synthesized: soft, short and in tune (notes of E major), quiet enough to repeat.
#include "assetgen/Generated.h"
#include "assetgen/SoundSynth.h"

namespace assetgen {

namespace {

constexpr double kB5 = 987.77, kE6 = 1318.51, kGs6 = 1661.22, kB6 = 1975.53;

// As in the other sounds, the layers' amplitudes set only their balance; the loudness of the
// finished sound comes from Normalize.
std::vector<int16_t> Click() {
    SoundSynth s(0.08, 1);
    s.Tone(0, 0.08, 1400, 1100, 0.6, 0.002, 0.012, {1.0, 0.0, 0.2});
    s.Noise(0, 0.02, 6000, 3000, 800, 0.15, 0.0005, 0.004);
    s.Normalize(0.5);
    return s.Samples();
}

std::vector<int16_t> Death() {
    SoundSynth s(0.8, 2);
    s.Tone(0, 0.8, 520, 90, 0.7, 0.005, 0.28, {1.0, 0.35, 0.15});
    s.Noise(0, 0.25, 1800, 300, 60, 0.5, 0.002, 0.07);
    s.Normalize(0.6);
    return s.Samples();
}

std::vector<int16_t> Pickup() {
    SoundSynth s(0.26, 3);
    s.Tone(0, 0.12, kB5, kB5, 0.5, 0.003, 0.05, {1.0, 0.25});
    // Starts while the first note still rings until 0.12 s, and ends at 0.26 s, exactly the
    // buffer's length.
    s.Tone(0.06, 0.2, kE6, kE6, 0.6, 0.003, 0.07, {1.0, 0.25});
    s.Normalize(0.55);
    return s.Samples();
}

std::vector<int16_t> Boost() {
    SoundSynth s(1.5, 4);
    // This decay is slow: at 1.5 s the envelope is still exp(-1.5/1.2), about 0.29, so the closing
    // fade in Normalize is what keeps the end from breaking off.
    s.Noise(0, 1.5, 400, 5000, 200, 0.9, 0.12, 1.2);
    s.Tone(0, 1.5, 196, 588, 0.35, 0.1, 1.0, {1.0, 0.5, 0.2});
    // Starts a fifth above the tone before it (294/196 = 1.5) and stays close to that through the
    // glide (880/588 is about 1.497).
    s.Tone(0, 1.5, 294, 880, 0.2, 0.15, 0.9);
    s.Normalize(0.6);
    return s.Samples();
}

std::vector<int16_t> Gold() {
    SoundSynth s(0.5, 5);
    s.Tone(0, 0.09, kB5, kB5, 0.5, 0.002, 0.05, {1.0, 0.0, 0.3});
    s.Tone(0.08, 0.42, kE6, kE6, 0.6, 0.002, 0.15, {1.0, 0.0, 0.3});
    s.Tone(0.08, 0.42, kB6, kB6, 0.12, 0.01, 0.1);
    s.Normalize(0.55);
    return s.Samples();
}

std::vector<int16_t> Shatter() {
    SoundSynth s(0.9, 6);
    // The noise takes one random number per sample from the generator the shards use next, so
    // changing its length, or moving it after the loop, changes every shard.
    s.Noise(0, 0.6, 9000, 4000, 1500, 0.6, 0.001, 0.1);
    // Shards: short bright partials scattered over the first third of a second.
    const double notes[] = {kE6, kGs6, kB6, kE6 * 2, kGs6 * 2};
    for (int i = 0; i < 12; ++i) {
        // The latest start, 0.32 s, plus a length of 0.5 s ends at 0.82 s, so no shard is cut by
        // the 0.9 s buffer.
        double at = s.random().Range(0.0f, 0.32f);
        double pitch = notes[s.random().Range(0, 5)];
        s.Tone(at, 0.5, pitch, pitch * 0.995, s.random().Range(0.08f, 0.2f), 0.001,
               s.random().Range(0.04f, 0.12f));
    }
    s.Normalize(0.5);
    return s.Samples();
}

GeneratedFile Mp3(const char* name, const std::vector<int16_t>& samples) {
    return {std::string("Res/Music/") + name, EncodeMp3(samples, SoundSynth::kRate, 64)};
}
GeneratedFile Wav(const char* name, const std::vector<int16_t>& samples) {
    return {std::string("Res/Music/") + name, EncodeWav(samples, SoundSynth::kRate)};
}

} // namespace

// Each sound has its own synthesizer with a fixed seed, so changing one leaves the bytes of the
// others as they were.
std::vector<GeneratedFile> Sounds() {
    return {Mp3("ClickBtn.mp3", Click()), Mp3("Dei.mp3", Death()),    Mp3("EatPower.mp3", Pickup()),
            Wav("ChongCi.wav", Boost()),  Mp3("GetGold.mp3", Gold()), Wav("Posui.wav", Shatter())};
}

} // namespace assetgen
