// Sounds made by the tests themselves: a sine tone as 16-bit PCM WAV, the same tone encoded as MP3 with
// LAME, and an assets folder in a temporary directory to load them from by logical path.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/audio/AudioClip.h"
#include "support/SoundFiles.h"

namespace audio_test {

// A 440 Hz tone of this length as WAV, mono, 22050 Hz.
using test_support::ToneWav;
// The same tone as MPEG-2 layer III at 32 kbit/s; the encoder pads it by a few frames.
std::string ToneMp3(double seconds);

// An assets root of its own with a loader on it; clips are loaded through the loader by logical path
// ("Assets/Tetherorb/Res/Music/click.wav") and their handles kept until released.
class SoundAssets {
public:
    SoundAssets();
    ~SoundAssets();

    // Writes the file behind a logical path.
    void Write(std::string_view path, std::string_view bytes) const;
    engine::AssetBundleLoader& loader() { return *loader_; }
    // Loads the asset (one more reference) and its clip.
    engine::AudioClip Load(std::string_view path);
    // Releases every reference that Load took on the path.
    void Release(std::string_view path);

private:
    test_support::AssetsFolder folder_;
    std::unique_ptr<engine::AssetBundleLoader> loader_;
    std::vector<std::pair<std::string, engine::AssetHandle>> handles_;
};

} // namespace audio_test
