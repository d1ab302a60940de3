/*
 * Turns a rule file into networks, ad units and rules, and carries calls and answers between the
 * game and those rules. Configurations from the download, the built-in copy or the waiting slot go
 * through LoadCfg into Apply, which keeps the units still listed and builds the rules anew. A
 * unit's answer goes through DispatchLoad or DispatchResult to the rules that list it, and from a
 * rule to the public events.
 */
#include "ads/ADCenter.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::AD {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

namespace {
void LogError(const std::string& text) {
    XDebug::LogError(text, LogHelper::SYS);
}

// Entries that Parse left out are logged one by one and the rest is still used; only a text
// refused as a whole gives null.
std::optional<ADCenterConfig> ParseLogged(std::string_view text, const std::string& what) {
    std::vector<std::string> problems;
    auto cfg = ADCenterConfig::Parse(text, problems);
    for (const auto& p : problems)
        LogError(what + ": " + p);
    if (!cfg) LogError(what + ": not a rule file");
    return cfg;
}
} // namespace

ADCenter::ADCenter(std::vector<std::string> urls, IADEventSink* icmgr)
    : cfgurls(std::move(urls)), icmgr_(icmgr) {
    DownloadConfig();
}

// The flag goes down before anything is cleared, because units may still answer during Clear and
// their callbacks captured this. After destruction, the callbacks' weak pointer to the flag fails
// to lock instead.
ADCenter::~ADCenter() {
    *alive_ = false;
    if (webquest)
        if (auto* e = engine::Engine::Current()) e->web().Abort(webquest);
    for (auto& rule : rules)
        rule->Clear();
    for (auto& mgr : ADMgrs)
        mgr->Clear();
}

void ADCenter::DownloadConfig() {
    // The index moves on as a download starts, so each URL is tried once: with two URLs, a second
    // failure finds index 2, equal to the size, and the downloads end.
    if (cfgurls.empty() || curcurindex >= cfgurls.size()) {
        webquest = nullptr;
        return;
    }
    engine::WebRequest request;
    request.url = cfgurls[curcurindex++];
    request.timeoutSeconds = kDownloadTimeout;
    webquest = engine::Engine::Require().web().Start(std::move(request));
}

void ADCenter::OnUpdate() {
    auto managers = ADMgrs; // a manager dropped by what its units call lives to the end of its update
    for (auto& mgr : managers)
        mgr->OnUpdate();
    if (webquest && webquest->done) {
        auto finished = std::move(webquest);
        webquest = nullptr;
        if (finished->failed()) {
            DownloadConfig();
        } else if (auto cfg = ParseLogged(finished->body, "ADRuleCfg download")) {
            LoadCfg(*cfg);
        }
    }
    if (waiting_ && !AnyRulePlaying()) {
        ADCenterConfig cfg = std::move(*waiting_);
        waiting_.reset();
        LoadCfg(cfg);
    }
}

void ADCenter::InitLocalConfig() {
    if (m_cfg) return;
    ADCenterConfig cfg;
    auto text = engine::Resources::Find(localpath) ? engine::Resources::LoadText(localpath) : std::nullopt;
    std::optional<ADCenterConfig> parsed;
    if (text) parsed = ParseLogged(*text, localpath);
    // A missing or refused file still applies an empty configuration. That sets m_cfg, so the file
    // is read once, and rules answer kNoRule until a later configuration lists them.
    if (parsed)
        cfg = std::move(*parsed);
    else
        LogError("InitLocalConfig NO File:" + localpath);
    LoadCfg(cfg);
}

bool ADCenter::AnyRulePlaying() const {
    return std::any_of(rules.begin(), rules.end(), [](const auto& r) { return r->isPlaying; });
}

void ADCenter::LoadCfg(const ADCenterConfig& cfg) {
    if (AnyRulePlaying()) {
        waiting_ = cfg; // applied once no rule plays, so no play result is lost
        return;
    }
    // Ids are noted, not pointers, because Apply discards the rule objects. If rules 1 (loading)
    // and 2 (ready) are both gone afterwards, only 1 gets kNoRule, as nobody waits for 2.
    std::vector<std::pair<int, bool>> reload; // rule id, whether it was loading
    for (const auto& r : rules)
        if (!r->loaded || r->cur) reload.emplace_back(r->Id, !r->loaded);
    Apply(cfg);
    for (auto [id, wasLoading] : reload) {
        if (GetRule(id))
            Load(id);
        else if (wasLoading)
            OnADLoadOver(id, kNoRule); // its caller still waits for an answer
    }
}

void ADCenter::Apply(const ADCenterConfig& cfg) {
    m_cfg = cfg;
    std::map<int, std::shared_ptr<ADOuterwear>> byId;
    // Mark and sweep: ids become -1 and manager states false, the entries below mark what they
    // use, and what is still unmarked after the loop is unloaded.
    for (auto& ado : ados)
        ado->Id = -1;
    for (auto& [kind, record] : admgrDic)
        record.state = false;

    for (const auto& entry : cfg.ADInfo) {
        auto found = admgrDic.find(entry.ADMgrType);
        if (found == admgrDic.end()) {
            auto mgr = ADMgr::Creat(static_cast<ADMgrType>(entry.ADMgrType));
            if (!mgr) {
                LogError("NO ADMgr:" + std::to_string(entry.ADMgrType) + " for " + entry.ADId);
                continue;
            }
            std::weak_ptr<bool> alive = alive_;
            mgr->OnStatistic = [this, alive](ADMgrType k, ADType t, const std::string& id, int state) {
                if (auto a = alive.lock(); a && *a) OnStatisticData(k, t, id, state);
            };
            ADMgrs.push_back(mgr);
            found = admgrDic.emplace(entry.ADMgrType, ADMgrStateStruct{mgr, false}).first;
        }
        found->second.state = true;
        ADMgr& mgr = *found->second.mgr;

        std::shared_ptr<ADOuterwear> ado = entry.ADId.empty() ? nullptr : GetADOByADId(entry.ADId);
        if (ado) {
            // A unit kept from the last configuration, or one that an earlier entry of this file made:
            // it takes this entry's id too and keeps its load state; rules may name it by either id.
            ado->Id = entry.Id;
        } else {
            ADType kind = mgr.GetADType(entry.ADId);
            ado = MakeOuterwear(kind);
            if (!ado) {
                LogError("NO AD:" + entry.ADId);
                continue;
            }
            auto unit = mgr.CreatAD(kind, entry.ADId);
            if (!unit) {
                LogError("AD be used:" + entry.ADId);
                continue;
            }
            ado->Id = entry.Id;
            ado->adcenter = this;
            ado->admgr = &mgr;
            // A weak pointer, so the callback does not keep its entry alive; once the entry is
            // gone, the dispatch methods fail to lock it and ignore the answer.
            std::weak_ptr<ADOuterwear> weak = ado;
            std::weak_ptr<bool> alive = alive_;
            unit->OnLoadOverCall = [this, weak, alive](ADBase&, const std::string& error) {
                if (auto a = alive.lock(); a && *a) DispatchLoad(weak, error);
            };
            unit->OnResult = [this, weak, alive](const std::string& error) {
                if (auto a = alive.lock(); a && *a) DispatchResult(weak, error);
            };
            ado->Init(unit);
            ados.push_back(ado);
        }
        // The first entry keeps a repeated id: with 5 for ad a and again 5 for ad b, a rule naming
        // 5 gets a.
        if (byId.count(entry.Id))
            LogError("adIDic contain:" + std::to_string(entry.Id));
        else
            byId[entry.Id] = ado;
    }

    for (size_t i = 0; i < ados.size(); ++i)
        if (ados[i]->Id == -1) {
            // The copy keeps the entry alive for OnUnload after the erase. Stepping i back makes
            // the loop test the element that moves into the gap; at i = 0 the unsigned index wraps
            // to its largest value and ++i brings it back to 0.
            auto gone = ados[i];
            ados.erase(ados.begin() + static_cast<std::ptrdiff_t>(i--));
            gone->OnUnload();
        }
    for (auto it = admgrDic.begin(); it != admgrDic.end();) {
        if (it->second.state) {
            ++it;
            continue;
        }
        auto mgr = it->second.mgr;
        it = admgrDic.erase(it);
        std::erase(ADMgrs, mgr);
        mgr->Clear();
    }

    for (auto& rule : rules)
        rule->Clear();
    rules.clear();
    for (const auto& r : cfg.RuleInfo) {
        auto rule = std::make_shared<ADRule>();
        for (int id : r.Ads) {
            auto it = byId.find(id);
            if (it == byId.end()) {
                LogError("rule " + std::to_string(r.Id) + " names no listed ad " + std::to_string(id));
                continue;
            }
            // Two listed ids can lead to one unit: if entries 3 and 7 share an ADId, a rule with
            // ads 3 and 7 holds that unit once.
            if (!rule->Contains(*it->second)) rule->Ads.push_back(it->second);
        }
        if (rule->Ads.empty()) {
            LogError("rule " + std::to_string(r.Id) + " has no usable ad");
            continue;
        }
        rule->adcenter = this;
        rule->Id = r.Id;
        rule->PlayDur = r.PlayDur;
        rule->OnLoadResult = [this](int id, const std::string& e) { OnADLoadOver(id, e); };
        rule->OnPlayResult = [this](int id, const std::string& e) { OnADResult(id, e); };
        rules.push_back(rule);
    }
}

void ADCenter::DispatchLoad(const std::weak_ptr<ADOuterwear>& weak, const std::string& error) {
    auto ado = weak.lock();
    if (!ado) return;
    auto snapshot = rules; // answers may rebuild the rules
    // An Apply run from an earlier rule's handler clears the old rules; cleared() keeps those left
    // in the copy from being called.
    for (auto& rule : snapshot)
        if (!rule->cleared() && rule->Contains(*ado)) rule->OnLoadOverCall(*ado, error);
}

void ADCenter::DispatchResult(const std::weak_ptr<ADOuterwear>& weak, const std::string& error) {
    auto ado = weak.lock();
    if (!ado) return;
    auto snapshot = rules;
    for (auto& rule : snapshot)
        if (!rule->cleared() && rule->Contains(*ado)) rule->OnResult(*ado, error);
}

// The pointer is borrowed from rules and must not be kept across an Apply, which replaces them.
// With a repeated id the first rule is found.
ADRule* ADCenter::GetRule(int id) const {
    for (const auto& r : rules)
        if (r->Id == id) return r.get();
    return nullptr;
}

std::shared_ptr<ADOuterwear> ADCenter::GetADOByADId(const std::string& id) const {
    for (const auto& ado : ados)
        if (ado->ADPlayer && ado->ADId() == id) return ado;
    return nullptr;
}

void ADCenter::Load(int ruleid) {
    InitLocalConfig();
    if (ADRule* rule = GetRule(ruleid))
        rule->Load();
    else
        OnADLoadOver(ruleid, kNoRule);
}

void ADCenter::Play(int ruleid) {
    InitLocalConfig();
    if (ADRule* rule = GetRule(ruleid))
        rule->Play();
    else
        OnADResult(ruleid, kNoRule);
}

void ADCenter::Close(int ruleid) {
    InitLocalConfig();
    if (ADRule* rule = GetRule(ruleid)) rule->Close();
}

void ADCenter::Clear() {
    // The list is emptied first, so code called from OnUnload finds no entry that is going away;
    // rules and managers stay.
    auto gone = std::move(ados);
    ados.clear();
    for (auto& ado : gone)
        ado->OnUnload();
}

void ADCenter::OnADLoadOver(int ruleid, const std::string& error) {
    OnLoadResult.Invoke(ruleid, error);
}

void ADCenter::OnADResult(int ruleid, const std::string& error) {
    OnResult.Invoke(ruleid, error);
}

void ADCenter::OnStatisticData(ADMgrType kind, ADType adType, const std::string& id, int state) {
    if (!icmgr_) return;
    // Network 1, kind 2, unit abc and state 0 give A--D--S+1+2+abc+0.
    icmgr_->SendADEvent(
        engine::Format(OnADStatisticFormat, static_cast<int>(kind), static_cast<int>(adType), id, state));
}

} // namespace NXBasic::AD
