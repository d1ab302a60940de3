#include "shell/HVMain.h"

#include <optional>

#include "base/CommonTool.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/OneThreadSynchronizationContext.h"
#include "shell/GameInfo.h"

namespace Halvard::Main {

void HVMain::Awake() {
    instance_ = this;
    // The process-wide state the root sets up goes with the engine, so the next engine starts clean.
    gameObject().engine().AddShutdownHook([] {
        instance_ = nullptr;
        NXBasic::Net::OneThreadSynchronizationContext::ResetInstance();
        NXBasic::Common::XDebug::ResetChannels();
        GameInfo::ResetADCfgUrl();
    });
    engine::DontDestroyOnLoad(gameObject());
    _gamecenter = std::make_unique<Halvard::Core::GameCenter>();
    _datacenter = std::make_unique<Halvard::Core::DataCenter>();
    gameInfo_ = std::make_unique<Halvard::Main::GameInfo>();
    _dataNetMgr = std::make_unique<Halvard::DataNet::NetMgr>(gameInfo_->DataServerUrl);
    _rankNetMgr = std::make_unique<Halvard::DataNet::NetMgr>(gameInfo_->RankDataUrl);
    // Registers its listeners on the leaderboard transport, so it comes after it.
    _rankConnect = std::make_unique<Halvard::DataNet::RankConnect>(*_rankNetMgr);
    // The same id as the statistics, analytics and ad records carry, so that the leaderboard's rows and the
    // player's own row agree with what was sent.
    _rankConnect->SetMachineSource([] { return NXBasic::Common::CommonTool::GetMachineID(); });
    NXBasic::Common::LogHelper::Init();
}

void HVMain::Start() {
    _gamecenter->SwitchGame(gameInfo_->RootGame);
}

void HVMain::Update() {
    // The ad centre ticks between the transports once the game manager has made it. Socket completions
    // posted from worker threads run last.
    _dataNetMgr->OnUpdate();
    if (_aDCenter) _aDCenter->OnUpdate();
    _rankNetMgr->OnUpdate();
    NXBasic::Net::OneThreadSynchronizationContext::Instance().Update();
}

InformationCollection::ICMgr& HVMain::ICMgr() {
    if (!_IcMgr) _IcMgr = InformationCollection::ICMgr::Creat();
    return *_IcMgr;
}

void HVMain::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

} // namespace Halvard::Main
