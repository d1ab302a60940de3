/*
 * Follows a chain of rules through the centre's load and play signals. Load and Play subscribe to
 * them, and the answer handlers decide what to report or play next. The subscription ends on a
 * load error of the main rule, at the end of the chain or with the helper itself. While it lasts,
 * another Load is ignored.
 */
#include "ads/ADPlayHelper.h"

#include <algorithm>

namespace NXBasic::AD {

ADPlayHelper::ADPlayHelper(ADCenter& adcenter, std::vector<int> ruleids)
    : m_adcenter(&adcenter), m_ruleids(std::move(ruleids)) {}

void ADPlayHelper::Subscribe() {
    if (useing) return;
    useing = true;
    loadConnection_ =
        m_adcenter->OnLoadResult.Connect([this](int id, const std::string& e) { OnLoadAnswer(id, e); });
    playConnection_ =
        m_adcenter->OnResult.Connect([this](int id, const std::string& e) { OnPlayAnswer(id, e); });
}

void ADPlayHelper::Load() {
    if (useing) return;
    Subscribe();
    auto ids = m_ruleids;
    for (int id : ids)
        m_adcenter->Load(id);
}

void ADPlayHelper::Play() {
    if (m_ruleids.empty()) return;
    Subscribe();
    m_adcenter->Play(m_ruleids.front());
}

void ADPlayHelper::Release() {
    if (!useing) return;
    useing = false;
    loadConnection_.Disconnect();
    playConnection_.Disconnect();
}

void ADPlayHelper::OnLoadAnswer(int ruleid, const std::string& error) {
    if (m_ruleids.empty() || ruleid != m_ruleids.front()) return;
    // Let go before OnLoad runs, so the handler can call Load again.
    if (!error.empty()) Release();
    if (OnLoad) OnLoad(error);
}

void ADPlayHelper::OnPlayAnswer(int ruleid, const std::string& error) {
    auto at = std::find(m_ruleids.begin(), m_ruleids.end(), ruleid);
    if (at == m_ruleids.end()) return;
    size_t i = static_cast<size_t>(at - m_ruleids.begin());
    // With rules 5, 7 and 9, an error from 5 ends the chain; once 5 succeeds, 7 may follow, and a
    // failure of 7 still moves on to 9.
    if (i == 0 && !error.empty()) {
        Finish(error);
        return;
    }
    for (size_t next = i + 1; next < m_ruleids.size(); ++next)
        if (!OnCheck || OnCheck(static_cast<int>(next))) {
            m_adcenter->Play(m_ruleids[next]);
            return;
        }
    Finish("");
}

void ADPlayHelper::Finish(const std::string& error) {
    Release();
    if (OnPlay) OnPlay(error);
}

} // namespace NXBasic::AD
