// The one object through which the game asks for ads: by rule id, with answers tagged by that id.
//
//   center.OnLoadResult.Add([](int rule, const std::string& error) { ... });   // "" is success
//   center.Load(0);  ...  center.Play(0);
//
// The rule file is downloaded from the URL list (10 s per try, the next URL after a failure); until one
// arrives, the first Load, Play or Close applies the built-in copy "ADRuleCfg_Android". A configuration
// that arrives while a rule plays waits until no rule plays; the rules that were loading or ready are then
// loaded again, so their callers get an answer (a rule that was loading and is gone answers "no rule"). Every
// unit step goes to the statistics sink as "A--D--S+<network>+<kind>+<unit id>+<state>". All log lines are
// errors on the SYS channel. OnUpdate() once per frame.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ADCenterConfig.h"
#include "ads/ADMgr.h"
#include "ads/ADOuterwear.h"
#include "ads/ADRule.h"
#include "ads/IADEventSink.h"
#include "engine/core/Event.h"
#include "engine/core/WebBackend.h"

namespace NXBasic::AD {

class ADCenter {
public:
    static constexpr const char* OnADStatisticFormat = "A--D--S+{0}+{1}+{2}+{3}";
    static constexpr const char* kNoRule = "no rule";
    static constexpr double kDownloadTimeout = 10.0;

    struct ADMgrStateStruct {
        std::shared_ptr<ADMgr> mgr;
        bool state = false;
    };

    ADCenter(std::vector<std::string> urls, IADEventSink* icmgr);
    ~ADCenter();
    ADCenter(const ADCenter&) = delete;
    ADCenter& operator=(const ADCenter&) = delete;

    engine::Event<void(int ruleid, const std::string& error)> OnResult;
    engine::Event<void(int ruleid, const std::string& error)> OnLoadResult;

    void Load(int ruleid);
    void Play(int ruleid);
    void Close(int ruleid);
    void OnUpdate();
    void LoadCfg(const ADCenterConfig& cfg);
    std::shared_ptr<ADOuterwear> GetADOByADId(const std::string& id) const;
    void Clear();

    ADRule* GetRule(int id) const;
    const std::vector<std::shared_ptr<ADMgr>>& managers() const { return ADMgrs; }
    const std::vector<std::shared_ptr<ADOuterwear>>& entries() const { return ados; }
    bool hasConfig() const { return m_cfg.has_value(); }
    bool downloading() const { return webquest != nullptr; }
    bool configWaiting() const { return waiting_.has_value(); }

private:
    void DownloadConfig();
    void InitLocalConfig();
    void Apply(const ADCenterConfig& cfg);
    bool AnyRulePlaying() const;
    void OnADLoadOver(int ruleid, const std::string& error);
    void OnADResult(int ruleid, const std::string& error);
    void OnStatisticData(ADMgrType kind, ADType adType, const std::string& id, int state);
    // Passes a unit's answer to every rule that lists its entry.
    void DispatchLoad(const std::weak_ptr<ADOuterwear>& ado, const std::string& error);
    void DispatchResult(const std::weak_ptr<ADOuterwear>& ado, const std::string& error);

    std::vector<std::shared_ptr<ADMgr>> ADMgrs;
    std::map<int, ADMgrStateStruct> admgrDic;
    std::vector<std::shared_ptr<ADOuterwear>> ados;
    std::vector<std::shared_ptr<ADRule>> rules;
    std::optional<ADCenterConfig> m_cfg;
    std::optional<ADCenterConfig> waiting_;
    std::vector<std::string> cfgurls;
    std::string localpath = "ADRuleCfg_Android";
    size_t curcurindex = 0;
    std::shared_ptr<engine::WebTransfer> webquest;
    IADEventSink* icmgr_ = nullptr; // the analytics manager, or none
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace NXBasic::AD
