#include "shell/HVMain.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "shell/GameInfo.h"
#include "net/OneThreadSynchronizationContext.h"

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
    NXBasic::Common::LogHelper::Init();
}

void HVMain::Start() { _gamecenter->SwitchGame(gameInfo_->RootGame); }

void HVMain::Update() {
    // The transports and the ad centre join this tick as they are built; socket completions posted from
    // worker threads run here, after them.
    NXBasic::Net::OneThreadSynchronizationContext::Instance().Update();
}

void HVMain::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace Halvard::Main
