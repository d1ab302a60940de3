/*
 * Builds a sound by adding tones and filtered noise into one buffer of doubles, then levels it,
 * turns it into 16-bit samples and encodes those as WAV or MP3. The buffer may go past full scale
 * while layers are added, so levelling has to come before the samples are taken, which clamps. A
 * loop is folded before it is levelled, because the cross-fade changes its loudness. Noise and the
 * callers' own random picks draw from the same generator, so reordering them changes the output.
 */
#include "assetgen/SoundSynth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace assetgen {

namespace {

// The decay runs from t = 0, during the attack too, so the top stays a little under 1: attack
// 0.002 and tau 0.012 reach about 0.85. A huge tau such as 1e9 holds the level steady.
double Envelope(double t, double attack, double tau) {
    double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / tau);
}

// Lowest byte first, whatever the host's byte order: 44100 (0xAC44) in four bytes gives 44 AC 00
// 00.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

} // namespace

SoundSynth::SoundSynth(double seconds, uint32_t seed)
    : mix_(static_cast<size_t>(seconds * kRate), 0.0), random_(seed) {}

void SoundSynth::Tone(double start, double length, double f0, double f1, double amplitude, double attack,
                      double tau, std::vector<double> harmonics) {
    size_t first = static_cast<size_t>(start * kRate);
    // Clipped to the buffer: a start past the end adds nothing, and a tone that overruns is cut
    // off partway through its glide, not squeezed to fit.
    size_t n = std::min(mix_.size() - std::min(first, mix_.size()), static_cast<size_t>(length * kRate));
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 * std::pow(f1 / f0, t / length);
        // The phase is summed step by step because the pitch moves; sin(2 * pi * f * t) with a
        // changing f would glide wrongly. The ratio f1 / f0 needs both pitches above zero. Gliding
        // from 160 to 48 Hz passes about 88 Hz halfway.
        phase += 2 * std::numbers::pi * f / kRate;
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
        mix_[first + i] += amplitude * Envelope(t, attack, tau) * v;
    }
}

void SoundSynth::Noise(double start, double length, double c0, double c1, double hp, double amplitude,
                       double attack, double tau) {
    size_t first = static_cast<size_t>(start * kRate);
    size_t n = std::min(mix_.size() - std::min(first, mix_.size()), static_cast<size_t>(length * kRate));
    double low = 0, slow = 0;
    double hpAlpha = 1 - std::exp(-2 * std::numbers::pi * hp / kRate);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double cut = c0 * std::pow(c1 / c0, t / length);
        // The share of the distance to the input that the filter covers in one sample: about 0.23
        // for a cut-off of 1800 Hz.
        double alpha = 1 - std::exp(-2 * std::numbers::pi * cut / kRate);
        double white = random_.Range(-1.0f, 1.0f);
        low += alpha * (white - low);
        // This follows only what lies below hp, so subtracting it from the low-passed noise leaves
        // the band between the two cut-offs.
        slow += hpAlpha * (low - slow);
        mix_[first + i] += amplitude * Envelope(t, attack, tau) * (low - slow);
    }
}

void SoundSynth::Normalize(double peak) {
    double top = 0;
    for (double v : mix_)
        top = std::max(top, std::abs(v));
    // Silence has no peak to scale by, and dividing by it would spoil the buffer.
    if (top == 0) return;
    size_t fade = kRate / 200;
    for (size_t i = 0; i < mix_.size(); ++i) {
        double edge =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(mix_.size() - 1 - i) / fade});
        mix_[i] *= peak / top * edge;
    }
}

void SoundSynth::NormalizeLoudness(double loudnessDb, double maxPeak, bool fadeEdges) {
    // The fades first: they take some of a short sound's body, which the loudness must count.
    const size_t fade = kRate / 200;
    // A loop skips the fades, since they would make a dip each time it comes round.
    if (fadeEdges)
        for (size_t i = 0; i < mix_.size(); ++i)
            mix_[i] *= std::min(
                {1.0, static_cast<double>(i) / fade, static_cast<double>(mix_.size() - 1 - i) / fade});
    std::vector<int16_t> probe;
    probe.reserve(mix_.size());
    double top = 0;
    for (double v : mix_) {
        top = std::max(top, std::abs(v));
        probe.push_back(static_cast<int16_t>(std::lround(std::clamp(v / 4, -1.0, 1.0) * 32767)));
    }
    if (top == 0) return;
    // Measured at a quarter of the level, so that nothing clips on the way.
    const double now = MeasureClip(probe, kRate).loudnessDb + 20 * std::log10(4.0);
    // The smaller gain wins, so a spiky sound may end quieter than asked. From -10 dB to -16 dB
    // takes a gain of 0.50, but with a top of 2.0 and maxPeak 0.89 the limit is 0.445.
    const double gain = std::min(std::pow(10.0, (loudnessDb - now) / 20), maxPeak / top);
    for (double& v : mix_)
        v *= gain;
}

void SoundSynth::MakeLoop(double overlap) {
    // At most half the sound, so that the tail being read never overlaps the head being written.
    const size_t n = std::min(mix_.size() / 2, static_cast<size_t>(overlap * kRate));
    if (n == 0) return;
    const size_t keep = mix_.size() - n;
    for (size_t i = 0; i < n; ++i) {
        // At i = 0 the tail has full weight, so the first sample becomes the one that followed the
        // new last sample. With 0.5 s and an overlap of 0.1 s, 0.4 s remain.
        const double w = static_cast<double>(i) / static_cast<double>(n);
        mix_[i] = mix_[i] * w + mix_[keep + i] * (1 - w);
    }
    mix_.resize(keep);
}

ClipMeasure MeasureClip(const std::vector<int16_t>& samples, int rate) {
    ClipMeasure m;
    if (samples.empty() || rate <= 0) return m;
    m.seconds = static_cast<double>(samples.size()) / rate;
    auto db = [](double v) { return v > 0 ? 20 * std::log10(v) : -120.0; };
    // About 103.6, so a sample of magnitude 104 is the first to count as sound.
    const double quiet = std::pow(10.0, -50.0 / 20) * 32768;
    // The size stands for "not found yet"; a clip that stays quiet throughout reports its whole
    // length as leading silence.
    size_t first = samples.size();
    int peak = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int v = std::abs(static_cast<int>(samples[i]));
        if (first == samples.size() && v > quiet) first = i;
        peak = std::max(peak, v);
    }
    m.leadingSeconds = static_cast<double>(first) / rate;
    m.peakDb = db(peak / 32768.0);
    const size_t window = std::max<size_t>(1, static_cast<size_t>(rate) / 20);
    double sum = 0, best = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double v = samples[i] / 32768.0;
        sum += v * v;
        // The running sum gains the new square and loses the one leaving the window (2205 samples
        // at 44,100), so the cost does not grow with the window.
        if (i >= window) {
            const double old = samples[i - window] / 32768.0;
            sum -= old * old;
        }
        if (i + 1 >= window) best = std::max(best, sum / static_cast<double>(window));
    }
    // Too short to fill a window, so it is averaged over its own length instead of being diluted
    // with silence.
    if (samples.size() < window) best = sum / static_cast<double>(samples.size());
    m.loudnessDb = db(std::sqrt(std::max(best, 0.0)));
    return m;
}

std::vector<int16_t> SoundSynth::Samples() const {
    std::vector<int16_t> out;
    out.reserve(mix_.size());
    for (double v : mix_)
        out.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    return out;
}

std::string EncodeWav(const std::vector<int16_t>& samples, int rate) {
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header: 1000 samples make 2000
    // data bytes, 2036 here and a file of 2044.
    PutLE(out, 36 + data, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, static_cast<uint32_t>(rate), 4);
    PutLE(out, static_cast<uint32_t>(rate) * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, data, 4);
    for (int16_t s : samples)
        PutLE(out, static_cast<uint16_t>(s), 2);
    return out;
}

std::string EncodeMp3(const std::vector<int16_t>& samples, int rate, int kbps) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    // The "Info" frame carries the encoder delay and the padding, so that decoders drop them.
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("LAME refused its settings");
    }
    // LAME's worst case for one call is 1.25 times the samples plus 7200 bytes; the rest is room
    // for the flush, which appends to the same buffer.
    std::vector<unsigned char> mp3(samples.size() * 5 / 4 + 7200 + 16384);
    int size = lame_encode_buffer(lame, samples.data(), nullptr, static_cast<int>(samples.size()), mp3.data(),
                                  static_cast<int>(mp3.size()));
    if (size >= 0) {
        int tail = lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
        // A negative flush result replaces the size, so either call's error reaches the one check
        // after the encoder is closed.
        size = tail < 0 ? tail : size + tail;
    }
    if (size > 0) {
        // The first frame was held for the tag; it is written once the whole sound is known. A frame too
        // small for the tag (a low bit rate) holds none, and none was held.
        unsigned char tag[4096];
        const size_t n = lame_get_lametag_frame(lame, tag, sizeof tag);
        if (n > static_cast<size_t>(size)) size = -1;
        else std::copy(tag, tag + n, mp3.begin());
    }
    lame_close(lame);
    if (size <= 0) throw std::runtime_error("LAME could not encode the sound");
    return std::string(mp3.begin(), mp3.begin() + size);
}

} // namespace assetgen
