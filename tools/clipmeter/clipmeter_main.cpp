// tetherorb-clipmeter: measures sound clips as the game plays them (decoded by SDL_mixer, the game's
// decoder, into the game's own output format, 44,100 samples a second in stereo; the left channel is
// measured): length, silence before the sound, peak and loudness (the
// strongest 50 ms). With --check it holds them to the game's sound rules and fails when one breaks them:
//
//   tetherorb-clipmeter --check --long Dei.mp3 --long Posui.wav --loop ChongCi.wav assets/Tetherorb/Res/Music/*
//
// Effects run 50 to 400 ms, the ones named by --long up to 600 ms, loops (--loop) up to 2 s; nothing
// starts later than 2 ms in, nothing peaks above -0.5 dB of full scale, and every clip is within 1.5 dB of
// the clips' median loudness.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assetgen/SoundSynth.h"

namespace {

constexpr int kRate = 44100, kChannels = 2;

struct Clip {
    std::string name;
    assetgen::ClipMeasure m;
};

bool Decode(const std::string& path, std::vector<int16_t>& out, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    out.resize(chunk->alen / (2 * kChannels));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = pcm[i * kChannels];
    Mix_FreeChunk(chunk);
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: tetherorb-clipmeter [--check] [--long NAME]... [--loop NAME]... FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::set<std::string> longOnes, loops;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if ((a == "--long" || a == "--loop") && i + 1 < argc) {
            (a == "--long" ? longOnes : loops).insert(argv[++i]);
        } else if (a.starts_with("--")) {
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return Usage();
    // No sound card is needed to decode.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024) != 0) {
        std::fprintf(stderr, "tetherorb-clipmeter: cannot open the decoder: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_MP3);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (frequency != kRate || channels != kChannels || format != AUDIO_S16SYS) {
        std::fprintf(stderr, "tetherorb-clipmeter: the decoder gives %d Hz, %d channels\n", frequency, channels);
        return 1;
    }
    std::vector<Clip> clips;
    int failures = 0;
    for (const std::string& file : files) {
        std::vector<int16_t> samples;
        std::string error;
        const std::string name = std::filesystem::path(file).filename().string();
        if (!Decode(file, samples, error)) {
            std::fprintf(stderr, "%s: cannot decode: %s\n", name.c_str(), error.c_str());
            ++failures;
            continue;
        }
        clips.push_back({name, assetgen::MeasureClip(samples, kRate)});
    }
    Mix_CloseAudio();
    SDL_Quit();

    std::vector<double> loudness;
    for (const Clip& c : clips)
        loudness.push_back(c.m.loudnessDb);
    std::sort(loudness.begin(), loudness.end());
    const double median = loudness.empty() ? 0 : loudness[loudness.size() / 2];
    std::printf("%-14s %8s %9s %8s %9s\n", "clip", "ms", "lead ms", "peak dB", "loud dB");
    for (const Clip& c : clips) {
        std::printf("%-14s %8.1f %9.1f %8.1f %9.1f\n", c.name.c_str(), c.m.seconds * 1000,
                    c.m.leadingSeconds * 1000, c.m.peakDb, c.m.loudnessDb);
        if (!check) continue;
        const double longest = loops.count(c.name) ? 2.0 : longOnes.count(c.name) ? 0.6 : 0.4;
        auto fail = [&](const char* what) {
            std::fprintf(stderr, "%s: %s\n", c.name.c_str(), what);
            ++failures;
        };
        if (c.m.seconds < 0.05 || c.m.seconds > longest + 1e-6) fail("its length is out of range");
        if (c.m.leadingSeconds > 0.002) fail("it starts late (silence before the sound)");
        if (c.m.peakDb > -0.5) fail("it peaks too close to full scale");
        if (std::abs(c.m.loudnessDb - median) > 1.5) fail("it is not as loud as the others");
    }
    return failures == 0 ? 0 : 1;
}
