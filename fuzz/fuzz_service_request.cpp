// The data service's request decoder over arbitrary requests.
//
// Input: byte 0 picks the method and endpoint (or, for high values, takes the target from the input up to
// the first newline); the rest is the body as it arrived. Nothing may crash, every refusal has a status of
// 400 and above and a reason, and what is accepted is of the game's shape.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "RequestDecoder.h"

using namespace tetherorb::services;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::string kTargets[] = {"/gamestatic.asmx/GameStaticData20005",
                                           "/gamestatic.asmx/GameStaticData20006",
                                           "/gamestatic.asmx/GameStaticData20007",
                                           "/gamestatic.asmx/GameStaticData20008",
                                           "/GameStatic.asmx/GameStaticData20001",
                                           "/GameStatic.asmx/GameStaticData10001",
                                           "/IcWgr/Record",
                                           "/Config/8/1/ADRuleCfg_Android.json"};
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string target;
    if (data[0] < 0xC0) {
        target = kTargets[data[0] % 8];
    } else {
        size_t newline = rest.find('\n');
        target = std::string(rest.substr(0, newline));
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
    }
    const char* method = (data[0] / 8) % 5 == 0 ? "GET" : "POST";
    DecodedRequest r = DecodeRequest(method, target, rest);
    if (!r.ok) {
        fuzzsupport::Check(r.status >= 400 && r.status < 600, "a refusal has an error status");
        fuzzsupport::Check(!r.refusal.empty(), "a refusal says why");
        return 0;
    }
    if (r.endpoint != Endpoint::AdRules) fuzzsupport::Check(r.machine.size() == 32, "an accepted machine id");
    if (r.endpoint == Endpoint::Leaderboard && r.key == 20008)
        fuzzsupport::Check(!r.nickName.empty() && r.nickName.size() <= 24,
                           "an accepted name is 1 to 6 characters");
    return 0;
}
