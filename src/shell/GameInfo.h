// The game's constant identity at the maker's services and the endpoints it talks to.
//
// The services' base URLs are settings ("StatisticsServiceUrl", "AdConfigServiceUrl"); the paths are fixed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Halvard::Main {

class GameInfo {
public:
    GameInfo();

    std::string DataServerUrl;  // statistics transport endpoint
    std::string RankDataUrl;    // leaderboard transport endpoint (its first path segment in lower case)
    int32_t GameKind = 8;
    int32_t Platfrom = 1;  // a PlatformID: Google
    std::string RootGame = "Tetherorb";

    // Where the ad centre downloads its rule file. The first read formats every entry once, in place, with
    // the game kind, the platform and "Android"; later reads return the same list.
    static std::vector<std::string>& ADCfgUrl();
    // Forgets the formatted list, so that the next read builds it again from the settings (tests).
    static void ResetADCfgUrl();

private:
    static inline bool __ADCfgUrl__Inited = false;
};

}  // namespace Halvard::Main
