#include "TestSounds.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

#include "engine/assets/AssetDatabase.h"

namespace audio_test {

namespace {

constexpr int kRate = 22050;

std::vector<int16_t> Tone(double seconds, double amplitude) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<int16_t>(amplitude * 32767 * std::sin(2 * std::numbers::pi * 440 * i / kRate));
    return samples;
}

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

} // namespace

std::string ToneWav(double seconds, double amplitude) {
    std::vector<int16_t> samples = Tone(seconds, amplitude);
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    PutLE(out, 36 + data, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, kRate, 4);
    PutLE(out, kRate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, data, 4);
    for (int16_t s : samples)
        PutLE(out, static_cast<uint16_t>(s), 2);
    return out;
}

std::string ToneMp3(double seconds) {
    std::vector<int16_t> samples = Tone(seconds, 0.5);
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 32);
    lame_init_params(lame);
    std::vector<unsigned char> mp3(samples.size() + 16384);
    int size = lame_encode_buffer(lame, samples.data(), nullptr, static_cast<int>(samples.size()), mp3.data(),
                                  static_cast<int>(mp3.size()));
    if (size >= 0) size += lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
    lame_close(lame);
    return size > 0 ? std::string(mp3.begin(), mp3.begin() + size) : std::string();
}

SoundAssets::SoundAssets() {
    engine::AssetDatabase::SetRoot(folder_.Path());
    loader_ = engine::AssetBundleLoader::Create("Tetherorb");
}

SoundAssets::~SoundAssets() {
    loader_->Destroy();
}

void SoundAssets::Write(std::string_view path, std::string_view bytes) const {
    std::filesystem::path file = folder_.Path() / path.substr(engine::AssetDatabase::kPrefix.size());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

engine::AudioClip SoundAssets::Load(std::string_view path) {
    engine::AssetHandle handle = loader_->LoadAsset(path);
    handles_.emplace_back(std::string(path), handle);
    return engine::AudioClip::FromAsset(handle);
}

void SoundAssets::Release(std::string_view path) {
    std::erase_if(handles_, [&](const auto& entry) {
        if (entry.first != path) return false;
        loader_->Release(entry.second);
        return true;
    });
}

} // namespace audio_test
