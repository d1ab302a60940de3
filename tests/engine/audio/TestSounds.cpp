#include "TestSounds.h"

#include <lame/lame.h>

#include <cstdint>

#include "support/SoundFiles.h"

namespace audio_test {

std::string ToneMp3(double seconds) {
    std::vector<int16_t> samples = test_support::ToneSamples(seconds);
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, test_support::kToneRate);
    lame_set_out_samplerate(lame, test_support::kToneRate);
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
    loader_ = engine::AssetBundleLoader::Create("Tetherorb");
}

SoundAssets::~SoundAssets() {
    loader_->Destroy();
}

void SoundAssets::Write(std::string_view path, std::string_view bytes) const {
    folder_.Write(path, bytes);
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
