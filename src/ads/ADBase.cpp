/*
 * Keeps one unit's load state apart from its play state and moves both on calls from the user, the
 * network and the clock. Play uses up the loaded ad, so loadstate is back at NoFile while the ad
 * is on screen. Network answers enter through OnLoadOver, OnClose and OnShowFail; the last two run
 * EndPlay_, which settles whatever the play held up.
 */
#include "ads/ADBase.h"

#include "ads/ADMgr.h"
#include "ads/MSynchronizationContext.h"
#include "engine/core/Time.h"

namespace NXBasic::AD {

void ADBase::Load() {
    switch (loadstate) {
        case LoadStateTypt::NoFile:
            if (IsPlaying() && !LoadsWhilePlaying()) {
                loadAfterPlay_ = true; // a load now would release the ad on screen
                break;
            }
            loadstate = LoadStateTypt::Loading;
            loadTimer = engine::Time::realtimeSinceStartup() + LoadOutTime;
            if (m_mgr) m_mgr->SendStatistic(0, adtype_, Id());
            LoadInner_();
            break;
        case LoadStateTypt::Loading:
            break;
        case LoadStateTypt::LoadOver:
            if (OnLoadOverCall) OnLoadOverCall(*this, "");
            break;
    }
}

void ADBase::Play() {
    // The load state stays as it is here, so a load in progress goes on and can still answer.
    if (loadstate != LoadStateTypt::LoadOver) {
        SendResult_(kNoLoad);
        return;
    }
    if (m_mgr) m_mgr->SendStatistic(2, adtype_, Id());
    loadstate = LoadStateTypt::NoFile;
    playstate = PlayStateTypt::Playing;
    PlayInner_();
}

void ADBase::OnLoad_() {
    OnLoadBefore_();
    Load();
}

void ADBase::OnUpdate_() {
    dalaydo.OnUpdata();
    if (loadstate == LoadStateTypt::Loading && engine::Time::realtimeSinceStartup() > loadTimer)
        OnLoadOver(kLoadTimeOut);
}

void ADBase::OnUnLoad_() {
    if (m_cfg) m_cfg->used = false;
    m_cfg = nullptr;
    dalaydo.Clear();
}

void ADBase::OnLoadOver(const std::string& error) {
    if (loadstate != LoadStateTypt::Loading) return; // a late answer of a load already given up
    if (error.empty()) {
        loadstate = LoadStateTypt::LoadOver;
        if (m_mgr) m_mgr->SendStatistic(1, adtype_, Id());
    } else {
        loadstate = LoadStateTypt::NoFile;
    }
    if (IsPlaying()) {
        loadAnswerOwed_ = true;
        owedError_ = error;
        return;
    }
    if (OnLoadOverCall) OnLoadOverCall(*this, error);
}

void ADBase::EndPlay_() {
    // NoPlay must be set first: Load looks at IsPlaying and could otherwise put the load off
    // again, and an instant failure inside it would be held back instead of reported.
    playstate = PlayStateTypt::NoPlay;
    if (loadAfterPlay_) {
        loadAfterPlay_ = false;
        Load();
    }
    if (!loadAnswerOwed_) return;
    loadAnswerOwed_ = false;
    // What the held-back answer says now: the ad may have been used meanwhile, or a new load be running.
    if (loadstate == LoadStateTypt::Loading) return;
    // Example: a load succeeds during a play, so owedError_ is empty; if that ad is then used
    // before the play ends, loadstate is NoFile and the answer becomes "no load" instead of
    // success.
    std::string error = loadstate == LoadStateTypt::LoadOver ? std::string()
                        : owedError_.empty()                 ? std::string(kNoLoad)
                                                             : owedError_;
    if (OnLoadOverCall) OnLoadOverCall(*this, error);
}

void ADBase::OnClose() {
    // The delayed step holds the unit weakly, so a waiting reload does not keep an unloaded unit
    // alive.
    std::weak_ptr<ADBase> self = weak_from_this();
    dalaydo.DoSecond(0.5f, [self] {
        if (auto unit = self.lock()) unit->Load();
    });
    EndPlay_();
}

void ADBase::OnShowFail(const std::string& error) {
    EndPlay_();
    SendResult_(error.empty() ? kShowFail : error);
}

void ADBase::SendResult_(const std::string& error) {
    if (error.empty() && m_mgr) m_mgr->SendStatistic(3, adtype_, Id());
    std::weak_ptr<ADBase> self = weak_from_this();
    MSynchronizationContext::Instance().Post([self, error] {
        auto unit = self.lock();
        if (unit && unit->OnResult) unit->OnResult(error);
    });
}

} // namespace NXBasic::AD
