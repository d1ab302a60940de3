// The ad rule file: every ad the rules may use (ADInfo) and the rules (RuleInfo).
//
// Parse reads it as outside input: a byte-order mark is skipped; a text that is not a JSON object fails;
// a missing or null list is empty; entries and rules of the wrong kinds are left out, each with a line in
// `problems`: an entry without an integer Id or ADMgrType or a text ADId, a rule without an integer Id,
// ad ids that are not integers, a PlayDur that is not a number, negative (taken as 0) or above a day
// (taken as a day).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace NXBasic::AD {

class ADCenterConfig {
public:
    static constexpr float kLongestPlayDur = 86400.0f;

    struct ADStruct {
        int Id = 0;
        int ADMgrType = 0;
        std::string ADId;
    };
    struct RuleStruct {
        int Id = 0;
        std::vector<int> Ads;
        float PlayDur = 0.0f;
    };

    std::vector<ADStruct> ADInfo;
    std::vector<RuleStruct> RuleInfo;

    void SetValue(const ADCenterConfig& other) {
        ADInfo = other.ADInfo;
        RuleInfo = other.RuleInfo;
    }

    static std::optional<ADCenterConfig> Parse(std::string_view text, std::vector<std::string>& problems);
};

} // namespace NXBasic::AD
