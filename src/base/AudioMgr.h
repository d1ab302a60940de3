// The scene's sound player: plays clips by asset path through a pool of output channels, one audio source
// each on the manager's own scene object.
//
//   AudioMgr& audio = AudioMgr::Create(&loader);
//   audio.Play("Assets/Tetherorb/Res/Music/click.mp3", false, AudioMgr::PlayType::NoLimit,
//              AudioMgr::AudioType::effect);
//   audio.Stop("Assets/Tetherorb/Res/Music/boost.mp3", 1.0f);     // fades out over one second
//
// Clips are loaded on first use through the asset loader (synchronously, one reference per clip) and kept
// while a channel is listed under their name. A channel belongs to the clip it was last given until it is
// handed out again; a silent channel is handed out before a new one is made, in order of creation, so the
// pool only grows to the number of sounds that had to overlap (or to the room ReserveChannels made). A clip's reference is released when its last
// channel goes to another clip, when ClearNoUse drops its last channel, and when the manager is destroyed.
// A clip given to KeepLoaded stays loaded until the manager is destroyed, whatever its channels do: for the
// sounds that come back all through play, which would otherwise be loaded again each time their channel
// had gone to another sound.
//
// Volume is kept per kind (background, effect): SetVoice applies at once to the channels of that kind that
// play, the others take it when they are handed out. The manager has no mute of its own: callers skip Play
// when the game's sound is off.
//
// A fade started by Stop ends (without stopping anything) when its channel is handed out again, so a sound
// started after a Stop plays on. The loader is the caller's and must outlive the manager. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class AssetBundleLoader;
}

namespace NXBasic::Common {

class MAudioSource;

class AudioMgr : public engine::Component {
public:
    // How Play chooses a channel.
    enum class PlayType : int32_t {
        OnlyOne = 0, // one channel per clip: a clip that has a channel plays again on it, from the start
        NoLimit = 1, // a silent channel (or a new one) for every call, so calls overlap
        OnShot = 2,  // a channel as for NoLimit, the clip fired on it as a one-shot
    };
    enum class AudioType : int32_t {
        back = 0,   // background sound
        effect = 1, // sound effect
    };

    AudioMgr();
    ~AudioMgr() override;

    // A new scene object "AudioMgr" with the manager on it, loading through `assets`. It goes with the scene.
    static AudioMgr& Create(engine::AssetBundleLoader* assets);
    // Replaces the loader that clips are loaded through.
    void Init(engine::AssetBundleLoader* assets);

    // Plays the clip at asset path `name`; a clip that cannot be loaded logs "no audio:" + name as an error.
    void Play(const std::string& name, bool loop, PlayType type, AudioType aType);
    // Fades every playing channel of the clip to silence over Fadeout seconds, then stops it.
    void Stop(const std::string& name, float Fadeout);

    void SetVoice(AudioType type, float v);
    // 1 for a kind that was never set (and from then on stored).
    float GetVoice(AudioType type);

    // The clip, loaded and kept on first use; an empty clip when it cannot be loaded (nothing is kept then).
    engine::AudioClip GetAC(const std::string& name);
    // Loads the clip now and keeps it until DestroyAll or the manager's end, with room made for listing its
    // channels; false (nothing kept) when it cannot be loaded.
    bool KeepLoaded(const std::string& name);
    // Makes channels until there are `channels`, each with room for a kept clip's name and the lists to hold
    // it, so that up to that many sounds at once take nothing from the heap as they play. Past that, Play
    // makes a channel as before: a sound that plays is never cut for another.
    void ReserveChannels(size_t channels);
    // The channel that plays `name` next, listed under that name and kind.
    MAudioSource* GetAS(const std::string& name, PlayType type, AudioType aType);
    // The channels listed under the clip, or none when the name was never played.
    const std::vector<MAudioSource*>* GetAllAS(std::string_view name) const;

    // Drops the silent channels (and their audio sources) and the clips that only they used.
    void ClearNoUse();
    // Releases every clip, forgets every channel and volume, and destroys the manager's object.
    void DestroyAll();

    // Every channel, in order of creation.
    const std::vector<std::unique_ptr<MAudioSource>>& Channels() const { return asList; }

protected:
    void OnDestroy() override;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    template <typename T> using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    // Takes the channel out of the lists of its clip and kind; true when no channel is left under its clip.
    bool Unlist(MAudioSource& channel);
    MAudioSource& MakeChannel();
    // The clip's channel list, made (or taken from the room KeepLoaded made) on its first play.
    std::vector<MAudioSource*>& ListUnder(const std::string& name);
    void ReleaseClip(const std::string& name);
    void ReleaseEverything();

    static constexpr size_t kKeptChannelRoom = 4;
    static constexpr size_t kChannelVoiceRoom = 2; // a reserved channel's sound and a one-shot over it

    std::map<AudioType, float> voiceDic;
    ByName<std::vector<MAudioSource*>> asDic;
    std::vector<ByName<std::vector<MAudioSource*>>::node_type> keptLists; // kept clips' lists, not played yet
    std::map<AudioType, std::vector<MAudioSource*>> audioTypeDic;
    std::vector<std::unique_ptr<MAudioSource>> asList;
    ByName<engine::AudioClip> audioDic;
    ByName<engine::AssetHandle> AssetDic;
    ByName<bool> resident; // the clips given to KeepLoaded
    engine::AssetBundleLoader* assets = nullptr;
};

} // namespace NXBasic::Common
