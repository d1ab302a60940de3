// The application root: the first object of the program. It registers itself as the process-wide instance,
// survives every scene load, builds and owns the shared services, ticks them each frame and, before its
// first frame, switches into the game.
#pragma once

#include <memory>

#include "analytics/ICMgr.h"
#include "ads/ADCenter.h"
#include "datanet/NetMgr.h"
#include "datanet/RankConnect.h"
#include "engine/core/Component.h"
#include "shell/DataCenter.h"
#include "shell/GameCenter.h"
#include "shell/GameInfo.h"

namespace Halvard::Main {

class HVMain : public engine::Component {
public:
    // The root, or null before it is created and after its engine has shut down.
    static HVMain* Instance() { return instance_; }

    Halvard::Core::GameCenter& GameCenter() { return *_gamecenter; }
    Halvard::Core::DataCenter& DataCenter() { return *_datacenter; }
    Halvard::Main::GameInfo& GameInfo() { return *gameInfo_; }
    void SetGameInfo(Halvard::Main::GameInfo info) { *gameInfo_ = std::move(info); }
    // The statistics transport and the leaderboard transport, and the leaderboard client on the latter.
    Halvard::DataNet::NetMgr& DataNetMgr() { return *_dataNetMgr; }
    Halvard::DataNet::NetMgr& RankNetMgr() { return *_rankNetMgr; }
    Halvard::DataNet::RankConnect& RankConnect() { return *_rankConnect; }
    // The analytics manager, made on the first call (on a scene object of its own that survives scene loads).
    InformationCollection::ICMgr& ICMgr();
    // The ad centre: null until the game manager has made it; the root owns it from then on.
    NXBasic::AD::ADCenter* ADCenter() { return _aDCenter.get(); }
    void SetADCenter(std::unique_ptr<NXBasic::AD::ADCenter> center) { _aDCenter = std::move(center); }
    static constexpr bool JustSmallGame() { return true; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline HVMain* instance_ = nullptr;

    std::unique_ptr<Halvard::Core::GameCenter> _gamecenter;
    std::unique_ptr<Halvard::Core::DataCenter> _datacenter;
    std::unique_ptr<Halvard::Main::GameInfo> gameInfo_;
    std::unique_ptr<Halvard::DataNet::NetMgr> _dataNetMgr;
    std::unique_ptr<Halvard::DataNet::NetMgr> _rankNetMgr;
    // Declared after the transport it listens on, so it goes first.
    std::unique_ptr<Halvard::DataNet::RankConnect> _rankConnect;
    engine::Ref<InformationCollection::ICMgr> _IcMgr;
    std::unique_ptr<NXBasic::AD::ADCenter> _aDCenter;
};

} // namespace Halvard::Main
