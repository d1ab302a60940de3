/*
 * Reads rule-file text into ADInfo and RuleInfo without letting one bad item spoil the rest. Parse
 * checks the kind of a value before reading it, with Int for whole numbers and List for arrays; a
 * rejected item adds a line to problems and the loop goes on. Only text that is not a JSON object
 * makes Parse return nothing.
 */
#include "ads/ADCenterConfig.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace NXBasic::AD {

namespace {

using nlohmann::json;

// A value of 1.0 or "1" is refused, not converted. The number is read as 64 bits first, so
// 2147483648 fails the range test instead of wrapping to a negative Id.
std::optional<int> Int(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

// The array under `key`: null for a missing or null value, and for a wrong kind (with a problem noted).
const json* List(const json& j, const char* key, const std::string& where,
                 std::vector<std::string>& problems) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    if (!it->is_array()) {
        problems.push_back(where + key + " is not a list");
        return nullptr;
    }
    return &*it;
}

} // namespace

std::optional<ADCenterConfig> ADCenterConfig::Parse(std::string_view text,
                                                    std::vector<std::string>& problems) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // With the last argument false the parser does not throw on bad text but returns a discarded
    // value, which is tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    ADCenterConfig cfg;
    if (const json* ads = List(j, "ADInfo", "", problems)) {
        for (size_t i = 0; i < ads->size(); ++i) {
            const json& e = (*ads)[i];
            std::string where = "ADInfo[" + std::to_string(i) + "]";
            auto adId = e.is_object() ? e.find("ADId") : e.end();
            std::optional<int> id = e.is_object() ? Int(e, "Id") : std::nullopt;
            std::optional<int> type = e.is_object() ? Int(e, "ADMgrType") : std::nullopt;
            // For an entry that is not an object, id is empty, so this test stops before adId is
            // dereferenced.
            if (!id || !type || adId == e.end() || !adId->is_string()) {
                problems.push_back(where + " needs an integer Id and ADMgrType and a text ADId");
                continue;
            }
            cfg.ADInfo.push_back({*id, *type, adId->get<std::string>()});
        }
    }
    if (const json* rules = List(j, "RuleInfo", "", problems)) {
        for (size_t i = 0; i < rules->size(); ++i) {
            const json& r = (*rules)[i];
            std::string where = "RuleInfo[" + std::to_string(i) + "]";
            std::optional<int> id = r.is_object() ? Int(r, "Id") : std::nullopt;
            if (!id) {
                problems.push_back(where + " needs an integer Id");
                continue;
            }
            RuleStruct rule;
            rule.Id = *id;
            // The prefix gives messages such as "RuleInfo[2].Ads is not a list". A rule whose list
            // is missing or wrong is still kept, with no ads; ADCenter leaves it out when applying
            // the file.
            if (const json* ids = List(r, "Ads", where + ".", problems))
                for (const json& a : *ids) {
                    if (a.is_number_integer() && a.get<int64_t>() >= std::numeric_limits<int>::min() &&
                        a.get<int64_t>() <= std::numeric_limits<int>::max())
                        rule.Ads.push_back(a.get<int>());
                    else
                        problems.push_back(where + ".Ads holds " + a.dump() + ", not an ad id");
                }
            // Missing or null keeps the default 0. The limits are applied to the double: -5
            // becomes 0 and 90000 becomes 86400, each with a problem noted.
            if (auto d = r.find("PlayDur"); d != r.end() && !d->is_null()) {
                if (!d->is_number()) {
                    problems.push_back(where + ".PlayDur is not a number");
                } else {
                    double v = d->get<double>();
                    if (v < 0) {
                        problems.push_back(where + ".PlayDur is negative: taken as 0");
                        v = 0;
                    } else if (v > kLongestPlayDur) {
                        problems.push_back(where + ".PlayDur is longer than a day: taken as a day");
                        v = kLongestPlayDur;
                    }
                    rule.PlayDur = static_cast<float>(v);
                }
            }
            cfg.RuleInfo.push_back(std::move(rule));
        }
    }
    return cfg;
}

} // namespace NXBasic::AD
