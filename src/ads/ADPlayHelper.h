// Loads a chain of rules and plays them one after another: the first is the main rule; after it plays,
// the next rule that OnCheck allows is played, and the chain ends with success.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/ADCenter.h"

namespace NXBasic::AD {

class ADPlayHelper {
public:
    ADPlayHelper(ADCenter& adcenter, std::vector<int> ruleids);
    ~ADPlayHelper() { Release(); }
    ADPlayHelper(const ADPlayHelper&) = delete;
    ADPlayHelper& operator=(const ADPlayHelper&) = delete;

    std::function<void(const std::string&)> OnLoad;
    std::function<void(const std::string&)> OnPlay;
    std::function<bool(int index)> OnCheck;

    void Load();
    // Subscribes again when a load error let go of the centre, so the result is heard.
    void Play();
    void Release();

private:
    void Subscribe();
    void OnLoadAnswer(int ruleid, const std::string& error);
    void OnPlayAnswer(int ruleid, const std::string& error);
    void Finish(const std::string& error);

    ADCenter* m_adcenter;
    std::vector<int> m_ruleids;
    bool useing = false;
    engine::ScopedConnection loadConnection_, playConnection_;
};

} // namespace NXBasic::AD
