// One ad unit: one placement (code id) of one network. It loads an ad, plays it when asked, reports the
// outcome through two callbacks, reloads itself half a second (game time) after each close and reports
// every step to its manager's statistics.
//
//   Load()   NoFile -> Loading (network load, statistic 0, give-up in 600 s of real time);
//            LoadOver: OnLoadOverCall(unit, "") at once
//   Play()   LoadOver -> NoFile and Playing (network show, statistic 2); otherwise OnResult("no load")
//
// States and statistics change before the network is called, so an answer given during the call sees the
// new state. A load asked for while a full-screen ad plays starts when the play ends. A load that ends while
// an ad of the unit is on screen is not reported then; it is reported when the play ends. A load given up
// after 600 s is reported as "load time out". OnResult always goes through MSynchronizationContext; a result
// due after the unit is gone is dropped. Network subclasses supply LoadInner_ and PlayInner_ and call
// OnLoadOver, OnShow, OnShowFail, OnClose.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/ADConfig.h"
#include "ads/ADType.h"
#include "ads/DalayDo.h"

namespace NXBasic::AD {

class ADMgr;

enum class LoadStateTypt { NoFile = 0, Loading = 1, LoadOver = 2 };
enum class PlayStateTypt { NoPlay = 0, Playing = 1 };

class ADBase : public std::enable_shared_from_this<ADBase> {
public:
    static constexpr float LoadOutTime = 600.0f;
    static constexpr const char* kNoLoad = "no load";
    static constexpr const char* kLoadTimeOut = "load time out";
    static constexpr const char* kShowFail = "ShowFail";

    virtual ~ADBase() = default;

    // Set by the user of the unit; an empty error is success.
    std::function<void(const std::string& error)> OnResult;
    std::function<void(ADBase& unit, const std::string& error)> OnLoadOverCall;

    void Init(ADType type) { adtype_ = type; }
    const std::string& Id() const { return id_; }
    ADType adType() const { return adtype_; }
    bool CanPlay() const { return loadstate == LoadStateTypt::LoadOver; }
    bool IsPlaying() const { return playstate == PlayStateTypt::Playing; }
    LoadStateTypt loadState() const { return loadstate; }
    ADMgr* manager() const { return m_mgr; }

    void Load();
    void Play();
    // Marks the unit; its manager finishes the unload at its next update.
    void Unload() { clear_ = true; }
    bool markedForUnload() const { return clear_; }

    // Called once by the manager right after creation: set-up, then the first load.
    virtual void OnLoad_();

    // The network's answers.
    virtual void OnLoadOver(const std::string& error);
    virtual void OnClose();
    virtual void OnShow() {}
    virtual void OnShowFail(const std::string& error);

protected:
    virtual void OnLoadBefore_() {}
    // Whether a load may run while the unit's ad is on screen; otherwise it starts when the play ends.
    virtual bool LoadsWhilePlaying() const { return false; }
    virtual void OnUpdate_();
    // Releases the network objects; the base frees the configuration entry.
    virtual void OnUnLoad_();
    virtual void LoadInner_() = 0;
    virtual void PlayInner_() = 0;

    void SendResult_(const std::string& error);
    // The play has ended: back to NoPlay, and a load answer held back during the play is given now.
    void EndPlay_();

    DalayDo dalaydo;
    ADMgr* m_mgr = nullptr;
    ADConfig::ADStruct* m_cfg = nullptr;
    LoadStateTypt loadstate = LoadStateTypt::NoFile;
    PlayStateTypt playstate = PlayStateTypt::NoPlay;
    float loadTimer = 0.0f;

private:
    friend class ADMgr;
    ADType adtype_ = ADType::None;
    std::string id_; // kept: the configuration entry goes with its manager
    bool clear_ = false;
    bool loadAnswerOwed_ = false;
    bool loadAfterPlay_ = false;
    std::string owedError_;
};

} // namespace NXBasic::AD
