// One rule of the rule file: its ads in order of preference and a cooldown on real time.
//
//   not loaded --Load--> loading --first success--> ready --Play--> playing --final result/Close--> not
//   loaded
//
// A load cycle answers once: with the first success, or with the last error when every ad has failed.
// A play is refused while playing ("ADRule is playing"), inside the cooldown ("ADRule In CD") or without an
// ad that can play now ("ADRule no load"); a load during a play is refused with "ADRule is playing".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ADOuterwear.h"

namespace NXBasic::AD {

class ADCenter;

class ADRule {
public:
    static constexpr const char* kIsPlaying = "ADRule is playing";
    static constexpr const char* kInCD = "ADRule In CD";
    static constexpr const char* kNoLoad = "ADRule no load";

    std::function<void(int, const std::string&)> OnPlayResult;
    std::function<void(int, const std::string&)> OnLoadResult;
    ADCenter* adcenter = nullptr;
    int Id = 0;
    std::vector<std::shared_ptr<ADOuterwear>> Ads; // without repeats
    float PlayDur = 0.0f;
    float nextPlayTime = 0.0f;
    bool isPlaying = false;
    bool loaded = true;
    int loadcount = 0;
    std::shared_ptr<ADOuterwear> cur;

    bool Contains(const ADOuterwear& ado) const;
    void Load();
    void Play();
    void Close();
    void Clear();
    // Answers of the rule's units.
    void OnLoadOverCall(ADOuterwear& ado, const std::string& error);
    void OnResult(ADOuterwear& ado, const std::string& error);

    bool cleared() const { return cleared_; }

private:
    void AnswerLoad(const std::string& error);
    void AnswerPlay(const std::string& error);
    bool cleared_ = false;
    int cycle_ = 0;
    std::vector<const ADOuterwear*> answered_;
};

} // namespace NXBasic::AD
