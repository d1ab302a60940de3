// Reads one request of the data service from what arrived (method, target, body), trusting none of it.
//
//   POST /gamestatic.asmx/GameStaticData<key>   leaderboard, keys 20005 to 20008
//   POST /GameStatic.asmx/GameStaticData<key>   statistics, keys 10001, 10002 and 20001 to 20004
//   POST /IcWgr/Record                          analytics records
//   GET  /Config/8/1/ADRuleCfg_Android.json     the ad rule file
//
// Bodies arrive scrambled with the client's send table; they must unscramble to a JSON object of the
// record's shape (KindID 8, a machine id of 32 lower-case hex digits, fields of the right kinds). Values
// of the right kind that the game can never send (a negative or non-finite score, a score above the
// operator's limit, a nickname with nothing visible in it) get 422. A refusal carries the HTTP status and
// one line saying why. Pure: no storage, no sockets (fuzzed as is).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tetherorb::services {

inline constexpr std::string_view kLeaderboardPath = "/gamestatic.asmx/GameStaticData";
inline constexpr std::string_view kStatisticsPath = "/GameStatic.asmx/GameStaticData";
inline constexpr std::string_view kAnalyticsPath = "/IcWgr/Record";
inline constexpr std::string_view kAdRulesPath = "/Config/8/1/ADRuleCfg_Android.json";

enum class Endpoint { Leaderboard, Statistics, Analytics, AdRules };

struct DecodedRequest {
    bool ok = false;
    unsigned status = 400; // when refused
    std::string refusal;   // when refused: one line for the log and the answer
    Endpoint endpoint = Endpoint::Leaderboard;
    uint32_t key = 0; // leaderboard and statistics
    std::string json; // the unscrambled body
    std::string machine;
    int64_t cents = 0;    // 20005: the score in hundredths
    std::string nickName; // 20008
    int32_t country = 0;  // 20007
    std::string mainKey;  // analytics
};

struct DecodeLimits {
    int32_t maxCountry = 999;
    int maxNickNameUnits = 6;        // UTF-16 units
    std::optional<int64_t> maxCents; // the highest score taken, in hundredths; none: no limit
};

DecodedRequest DecodeRequest(std::string_view method, std::string_view target, std::string_view body,
                             const DecodeLimits& limits = {});

} // namespace tetherorb::services
