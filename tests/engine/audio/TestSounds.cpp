/*
 * Makes the tests' MP3 tone and runs an assets folder whose loader references are counted by the
 * handles kept here.
 */
#include "TestSounds.h"

#include <cstdint>

#include "support/SoundFiles.h"

namespace audio_test {

std::string ToneMp3(double seconds) {
    return assetgen::EncodeMp3(test_support::ToneSamples(seconds), test_support::kToneRate, 32);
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
    // Loading one path twice leaves two entries, so each reference taken has a handle to give
    // back.
    handles_.emplace_back(std::string(path), handle);
    return engine::AudioClip::FromAsset(handle);
}

void SoundAssets::Release(std::string_view path) {
    // Removes all entries of the path, not just the first.
    std::erase_if(handles_, [&](const auto& entry) {
        if (entry.first != path) return false;
        loader_->Release(entry.second);
        return true;
    });
}

} // namespace audio_test
