/*
 * Builds a sound as a sum of layers in one buffer of doubles and turns the result into file bytes.
 * Tone and Noise add to what the buffer already holds, so layers may overlap and their sum may
 * pass full scale. Normalize therefore comes after the last layer and before Samples, which rounds
 * to 16 bits. The encoders take plain samples and need no synthesizer.
 */
#include "assetgen/SoundSynth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace assetgen {

namespace {

// The decay runs from t = 0, not from the end of the attack, so the top stays below 1: with attack
// 0.002 and tau 0.012 it is exp(-1/6), about 0.85. A zero attack starts at full level without
// dividing by zero.
double Envelope(double t, double attack, double tau) {
    double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / tau);
}

// Low byte first, as WAV requires: 22050 (0x5622) in four bytes is 22 56 00 00.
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
    // A layer is cut at the buffer's end. The inner min keeps the unsigned subtraction from
    // wrapping when the start lies past the end; n is then 0.
    size_t n = std::min(mix_.size() - std::min(first, mix_.size()), static_cast<size_t>(length * kRate));
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 * std::pow(f1 / f0, t / length);
        // Phase is summed step by step so that the wave stays continuous while the pitch glides.
        // Halfway from 196 to 588 Hz the frequency is 196 * sqrt(3), about 339 Hz.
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
        double alpha = 1 - std::exp(-2 * std::numbers::pi * cut / kRate);
        double white = random_.Range(-1.0f, 1.0f);
        low += alpha * (white - low);
        // slow follows the part of low beneath hp, so low - slow is the band between the two
        // cut-offs.
        slow += hpAlpha * (low - slow);
        mix_[first + i] += amplitude * Envelope(t, attack, tau) * (low - slow);
    }
}

void SoundSynth::Normalize(double peak) {
    double top = 0;
    for (double v : mix_)
        top = std::max(top, std::abs(v));
    // Silence has no peak to scale by, and dividing by it would fill the buffer with NaN.
    if (top == 0) return;
    // 110 samples; the first and last sample become exactly 0, which avoids clicks.
    size_t fade = kRate / 200;
    for (size_t i = 0; i < mix_.size(); ++i) {
        double edge =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(mix_.size() - 1 - i) / fade});
        mix_[i] *= peak / top * edge;
    }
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
    // The RIFF size leaves out its own tag and size field: the 44-byte header less 8, plus the
    // data.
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
    // Without the tag no info frame is reserved at the front that would have to be filled in after
    // encoding.
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("LAME refused its settings");
    }
    // LAME's worst case for one encode call is 1.25 times the samples plus 7200 bytes; the rest is
    // room for the flush.
    std::vector<unsigned char> mp3(samples.size() * 5 / 4 + 7200 + 16384);
    int size = lame_encode_buffer(lame, samples.data(), nullptr, static_cast<int>(samples.size()), mp3.data(),
                                  static_cast<int>(mp3.size()));
    if (size >= 0) {
        // The flush delivers the frames LAME still holds. Its error code replaces size, so either
        // failure reaches the check after the encoder is closed.
        int tail = lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
        size = tail < 0 ? tail : size + tail;
    }
    lame_close(lame);
    if (size <= 0) throw std::runtime_error("LAME could not encode the sound");
    return std::string(mp3.begin(), mp3.begin() + size);
}

} // namespace assetgen
