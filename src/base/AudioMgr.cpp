/*
 * Plays named clips on a pool of channels, each wrapping one audio source on the manager's own
 * object. A play fetches the clip, picks or makes a channel and lists it twice, by clip name and
 * by kind, so that fades can find it by name and volume changes by kind. Those name lists also
 * decide how long a clip stays loaded: it is released when its last channel is reused or removed,
 * unless it was marked resident. Keeping clips loaded first and reserving channels second does the
 * allocation ahead of play.
 */
#include "base/AudioMgr.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "base/MAudioSource.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "logging/XDebug.h"

namespace NXBasic::Common {

namespace {

// The reference stays valid while asList grows, because the list moves only its unique_ptrs and
// not the channels. The source is looked up when the callback runs, so one already destroyed is
// skipped.
engine::Tween::SharedCallback StopAtFadeEnd(MAudioSource& channel) {
    return std::make_shared<const std::function<void()>>([&channel] {
        if (engine::AudioSource* s = channel.mAS.Get()) s->Stop();
    });
}

} // namespace

AudioMgr::AudioMgr() = default;
AudioMgr::~AudioMgr() = default;

AudioMgr& AudioMgr::Create(engine::AssetBundleLoader* assets) {
    AudioMgr& mgr = engine::GameObject::Create("AudioMgr").AddComponent<AudioMgr>();
    mgr.assets = assets;
    return mgr;
}

// Handles already in AssetDic are later released through whichever loader is set then, so set the
// loader before the first clip is loaded.
void AudioMgr::Init(engine::AssetBundleLoader* loader) {
    assets = loader;
}

// The clip is fetched before a channel is chosen, so an unknown name logs an error and disturbs no
// channel.
void AudioMgr::Play(const std::string& name, bool loop, PlayType type, AudioType aType) {
    engine::AudioClip clip = GetAC(name);
    if (!clip) {
        XDebug::LogError("no audio:" + name);
        return;
    }
    engine::AudioSource* source = GetAS(name, type, aType)->mAS.Get();
    if (!source) return;
    source->SetClip(clip);
    source->SetLoop(loop);
    if (type == PlayType::OnShot)
        source->PlayOneShot(clip);
    else
        source->Play();
}

// Fades every playing channel of the clip from its current volume to 0, then stops it. The channel
// stays listed under the name with its volume at 0; GetAS sets the volume again before the next
// play.
void AudioMgr::Stop(const std::string& name, float Fadeout) {
    const std::vector<MAudioSource*>* channels = GetAllAS(name);
    if (!channels) return;
    for (MAudioSource* channel : *channels) {
        if (!channel->IsPlay()) continue;
        channel->fade.Kill();
        // The closures hold the channel alone (no allocation): every path that frees a channel kills its
        // fade first, and the tween ends by itself when its source goes.
        if (!channel->stopAtFadeEnd) channel->stopAtFadeEnd = StopAtFadeEnd(*channel);
        channel->fade = engine::Tweens::To(
                            [channel] {
                                engine::AudioSource* s = channel->mAS.Get();
                                return s ? s->volume() : 0.0f;
                            },
                            [channel](float v) {
                                if (engine::AudioSource* s = channel->mAS.Get()) s->SetVolume(v);
                            },
                            0.0f, Fadeout)
                            .SetTarget(channel->mAS.Get())
                            .OnComplete(channel->stopAtFadeEnd);
    }
}

// Remembers the volume for later plays and applies it at once to playing channels of the kind.
// Idle ones need nothing, since GetAS reads the stored value when it hands them out.
void AudioMgr::SetVoice(AudioType type, float v) {
    voiceDic[type] = v;
    auto kind = audioTypeDic.find(type);
    if (kind == audioTypeDic.end()) return;
    for (MAudioSource* channel : kind->second)
        if (channel->IsPlay()) channel->mAS->SetVolume(v);
}

// A kind nobody has set gets 1.0, and the entry is stored; ReserveChannels relies on that to
// create the entries early.
float AudioMgr::GetVoice(AudioType type) {
    return voiceDic.try_emplace(type, 1.0f).first->second;
}

// Each name is loaded once and its handle kept in AssetDic, so one Release balances it however
// often the clip was played. Failures are not remembered: the next call tries the loader again.
engine::AudioClip AudioMgr::GetAC(const std::string& name) {
    if (auto it = audioDic.find(name); it != audioDic.end()) return it->second;
    if (!assets) return {};
    engine::AssetHandle handle = assets->LoadAsset(name);
    if (!handle) return {};
    engine::AudioClip clip = engine::AudioClip::FromAsset(handle);
    if (!clip) {
        // Not a sound: the handle holds no clip, so nothing is kept.
        assets->Release(handle);
        return {};
    }
    AssetDic[name] = handle;
    audioDic[name] = clip;
    return clip;
}

bool AudioMgr::KeepLoaded(const std::string& name) {
    if (!GetAC(name)) return false;
    resident.try_emplace(name, true);
    // Its channel list too, with room for a few overlapping plays, kept aside until the clip's first play
    // lists a channel: that play takes nothing from the heap.
    if (asDic.find(name) == asDic.end() &&
        std::none_of(keptLists.begin(), keptLists.end(), [&](const auto& n) { return n.key() == name; })) {
        // A throwaway map is used only to obtain a map node with its key and list already
        // allocated, which ListUnder can later insert into asDic as it is.
        ByName<std::vector<MAudioSource*>> made;
        auto node = made.extract(made.try_emplace(name).first);
        node.mapped().reserve(std::max(kKeptChannelRoom, asList.capacity()));
        keptLists.push_back(std::move(node));
        // Leaves room for every kept list to join: with 3 names listed and 2 kept aside, space for
        // 5.
        asDic.reserve(asDic.size() + keptLists.size());
    }
    return true;
}

// OnlyOne takes the first channel already listed under the clip, playing or not, and leaves its
// kind unchanged. Otherwise an idle channel is reused, and a new one is made only when none is
// idle.
MAudioSource* AudioMgr::GetAS(const std::string& name, PlayType type, AudioType aType) {
    if (type == PlayType::OnlyOne) {
        if (auto it = asDic.find(name); it != asDic.end() && !it->second.empty()) {
            MAudioSource* channel = it->second.front();
            channel->fade.Kill();
            if (engine::AudioSource* source = channel->mAS.Get()) source->SetVolume(GetVoice(channel->aType));
            return channel;
        }
    }
    MAudioSource* channel = nullptr;
    for (const std::unique_ptr<MAudioSource>& candidate : asList) {
        if (candidate->mAS && !candidate->IsPlay()) {
            channel = candidate.get();
            break;
        }
    }
    if (channel) {
        // Unlist reads the channel's old name and kind, so it must run before they are overwritten
        // below. The old clip goes if this was its last channel, except when it is the very clip
        // about to play.
        if (Unlist(*channel) && channel->clipName != name) ReleaseClip(channel->clipName);
    } else {
        channel = &MakeChannel();
    }
    // A fade of its previous sound must not stop what it plays now.
    channel->fade.Kill();
    channel->clipName = name;
    channel->aType = aType;
    ListUnder(name).push_back(channel);
    audioTypeDic[aType].push_back(channel);
    if (engine::AudioSource* source = channel->mAS.Get()) source->SetVolume(GetVoice(aType));
    return channel;
}

// The new channel is in neither list yet; GetAS lists it, while ReserveChannels leaves it idle for
// a later play to find.
MAudioSource& AudioMgr::MakeChannel() {
    engine::AudioSource& source = gameObject().AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    asList.push_back(std::make_unique<MAudioSource>());
    MAudioSource& channel = *asList.back();
    channel.mAS = engine::Ref<engine::AudioSource>(source);
    return channel;
}

// Call it after KeepLoaded: names are given room for the longest resident one, so with names of 5
// and 12 characters each new channel reserves 12. Channels that already exist count towards the
// total; with 4 present, asking for 10 makes 6.
void AudioMgr::ReserveChannels(size_t channels) {
    size_t longestName = 0;
    for (const auto& [name, kept] : resident)
        longestName = std::max(longestName, name.size());
    asList.reserve(channels);
    while (asList.size() < channels) {
        MAudioSource& channel = MakeChannel();
        channel.clipName.reserve(longestName);
        channel.mAS->ReserveVoices(kChannelVoiceRoom);
        channel.stopAtFadeEnd = StopAtFadeEnd(channel);
    }
    // Every channel may end up under one clip or one kind.
    for (auto& [name, list] : asDic)
        list.reserve(channels);
    for (auto& node : keptLists)
        node.mapped().reserve(channels);
    for (AudioType kind : {AudioType::back, AudioType::effect}) {
        audioTypeDic[kind].reserve(channels);
        GetVoice(kind);
    }
}

std::vector<MAudioSource*>& AudioMgr::ListUnder(const std::string& name) {
    if (auto it = asDic.find(name); it != asDic.end()) return it->second;
    auto kept = std::find_if(keptLists.begin(), keptLists.end(), [&](const auto& n) { return n.key() == name; });
    if (kept == keptLists.end()) return asDic[name];
    auto listed = asDic.insert(std::move(*kept)).position;
    // The moved-from node is empty and its key may no longer be read, so it has to leave keptLists
    // before the next search by name.
    keptLists.erase(kept);
    return listed->second;
}

// Null means the name has no list; a name whose channels have all moved on still gives a list, but
// an empty one.
const std::vector<MAudioSource*>* AudioMgr::GetAllAS(std::string_view name) const {
    auto it = asDic.find(name);
    return it == asDic.end() ? nullptr : &it->second;
}

void AudioMgr::ClearNoUse() {
    for (size_t i = 0; i < asList.size();) {
        if (asList[i]->IsPlay()) {
            ++i;
            continue;
        }
        // Taking the channel out keeps it alive until the end of this pass, long enough to unlist
        // it and kill its fade. The index stays put because the erase slides the next channel into
        // this place.
        std::unique_ptr<MAudioSource> channel = std::move(asList[i]);
        asList.erase(asList.begin() + static_cast<std::ptrdiff_t>(i));
        if (Unlist(*channel)) ReleaseClip(channel->clipName);
        channel->fade.Kill();
        if (engine::AudioSource* source = channel->mAS.Get()) engine::Destroy(source);
    }
}

// ReleaseEverything must come first: it kills the fades while the channels they point to still
// exist, before asList frees them.
void AudioMgr::DestroyAll() {
    ReleaseEverything();
    voiceDic.clear();
    asDic.clear();
    keptLists.clear();
    audioTypeDic.clear();
    asList.clear();
    engine::Destroy(&gameObject());
}

void AudioMgr::OnDestroy() {
    ReleaseEverything();
}

// Answers whether the clip has no channel left, which tells the caller it may be released. An
// emptied list stays in asDic, so its memory serves the next play of that clip.
bool AudioMgr::Unlist(MAudioSource& channel) {
    if (auto kind = audioTypeDic.find(channel.aType); kind != audioTypeDic.end())
        std::erase(kind->second, &channel);
    auto clip = asDic.find(channel.clipName);
    if (clip == asDic.end()) return true;
    std::erase(clip->second, &channel);
    return clip->second.empty();
}

void AudioMgr::ReleaseClip(const std::string& name) {
    if (resident.find(name) != resident.end()) return;
    audioDic.erase(name);
    auto it = AssetDic.find(name);
    if (it == AssetDic.end()) return;
    // A handle reads empty once its loader has released everything: nothing is left to release then.
    if (assets && it->second) assets->Release(it->second);
    AssetDic.erase(it);
}

// Can run twice, as it may when DestroyAll is followed by OnDestroy: the handles are cleared after
// release, so the second pass finds none to release again.
void AudioMgr::ReleaseEverything() {
    for (const std::unique_ptr<MAudioSource>& channel : asList)
        channel->fade.Kill();
    for (const auto& [name, handle] : AssetDic)
        if (assets && handle) assets->Release(handle);
    AssetDic.clear();
    audioDic.clear();
    resident.clear();
}

} // namespace NXBasic::Common
