// The HTTP transport's answer router and the JSON records over arbitrary answer bytes.
//
// Input: byte 0 picks the path: even, the bytes are an answer as it arrives (scrambled, key in front) and go
// through NetMgr to the leaderboard client's listeners; odd, the rest is a payload read straight into every
// record kind. Nothing may crash; a record that reads must write again and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "datanet/JsonMessage.h"
#include "datanet/NetMgr.h"
#include "datanet/RankConnect.h"
#include "datanet/RankRecords.h"
#include "datanet/StatisticsRecords.h"

using namespace Halvard::DataNet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

namespace {

template <typename T> void RoundTrip(const std::vector<uint8_t>& bytes) {
    auto record = JsonMessage::Deserialize<T>(bytes);
    if (!record) return;
    std::string text = JsonMessage::SerializeText(*record);
    auto again = JsonMessage::Deserialize<T>(std::vector<uint8_t>(text.begin(), text.end()));
    fuzzsupport::Check(again.has_value(), "a written record reads back");
    fuzzsupport::Check(JsonMessage::SerializeText(*again) == text, "a record reads back to the same text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> rest(data + 1, data + size);
    if (data[0] % 2 == 0) {
        static NetMgr net("http://127.0.0.1:1/gamestatic.asmx/GameStaticData");
        static RankConnect rank(net);
        static bool wired = [] {
            rank.SetCountryTable([](int32_t id) { return id >= 0 && id < 64; });
            return true;
        }();
        (void)wired;
        net.OnDataCallBack("", rest);
        fuzzsupport::Check(!rank.m_Data || (rank.m_Data->m_contry >= 0 && rank.m_Data->m_contry < 64),
                           "the own entry's country is one of the table");
        if (rank.AllRankData())
            for (const auto& entry : *rank.AllRankData())
                fuzzsupport::Check(entry.CountryID >= 0 && entry.CountryID < 64,
                                   "list countries are of the table");
        return 0;
    }
    RoundTrip<GameRankList>(rest);
    RoundTrip<ChangeNameBack>(rest);
    RoundTrip<CountryBack>(rest);
    RoundTrip<GameBuyGoods>(rest);
    RoundTrip<GamePublicDraw>(rest);
    std::string name(rest.begin(), rest.end());
    std::string cut = RankConnect::CutNickName(name);
    fuzzsupport::Check(RankConnect::CutNickName(cut) == cut, "a cut name is cut no further");
    return 0;
}
