// Sound files made by the tests themselves, and an assets folder of their own to load them from.
//
//   test_support::AssetsFolder assets;                       // the asset root, until the folder goes
//   assets.Write("Assets/Tetherorb/Res/Music/click.wav", test_support::ToneWav(0.5));
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "assetgen/SoundSynth.h"
#include "engine/assets/AssetDatabase.h"
#include "support/TempFolder.h"

namespace test_support {

constexpr int kToneRate = 22050;

// A 440 Hz sine tone of this length, mono, 16-bit, kToneRate samples a second.
inline std::vector<int16_t> ToneSamples(double seconds, double amplitude = 0.5) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kToneRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(
            amplitude * 32767 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / kToneRate));
    return samples;
}

// The tone as a PCM WAV file, written by the asset generator's encoder.
inline std::string ToneWav(double seconds, double amplitude = 0.5) {
    return assetgen::EncodeWav(ToneSamples(seconds, amplitude), kToneRate);
}

// A temporary folder made the asset root; files are written by logical path ("Assets/...").
class AssetsFolder {
public:
    AssetsFolder() { engine::AssetDatabase::SetRoot(folder_.Path()); }

    void Write(std::string_view path, std::string_view bytes) const {
        std::filesystem::path file = folder_.Path() / path.substr(engine::AssetDatabase::kPrefix.size());
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    TempFolder folder_{"assets"};
};

} // namespace test_support
