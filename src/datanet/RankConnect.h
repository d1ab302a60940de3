// The game's client of the maker's leaderboard service.
//
// It sends four records through the leaderboard transport (a one-way score submission, and a leaderboard
// request, a country change and a nickname change that are answered) and listens for the three answers
// under keys 20006, 20007 and 20008. The nickname ("PLAYERNAME") and the country ("OBCountry") are the
// server's: they are stored only from its answers.
//
// What an answer must hold to change anything:
//   - a record the listener can read: an answer without a payload, with JSON null, or with JSON that is not
//     the record's shape is logged and changes nothing;
//   - a nickname that is present and not empty, or the stored one stays;
//   - a country id that the country table knows (SetCountryTable). Until a table is given no id is known:
//     a confirmed country is refused with an error, and the player's own entry and the list's entries show
//     country 0, the country the game shows when none is stored.
// A request that gets no answer (the service is down, an error status, a time-out) changes nothing and is
// reported as a warning on the Net channel. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datanet/RankRecords.h"
#include "engine/core/Event.h"

namespace Halvard::DataNet {

class NetMgr;

class RankConnect {
public:
    static constexpr std::string_view kNickNameKey = "PLAYERNAME";
    static constexpr std::string_view kCountryKey = "OBCountry";
    static constexpr int kMaxNickNameUnits = 6; // UTF-16 units

    using RankList = std::optional<std::vector<GameRankListInfo>>;
    using CountryTable = std::function<bool(int32_t countryId)>;
    using MachineSource = std::function<std::string()>;

    // Registers the three answer listeners on the leaderboard transport, which must outlive the client.
    explicit RankConnect(NetMgr& rankNetMgr);
    ~RankConnect();
    RankConnect(const RankConnect&) = delete;
    RankConnect& operator=(const RankConnect&) = delete;

    // The ids of the country table; the game fills it when its tables are loaded.
    void SetCountryTable(CountryTable isKnown) { countryTable_ = std::move(isKnown); }
    bool KnownCountry(int32_t id) const { return countryTable_ && countryTable_(id); }
    // The device's machine id (32 lower-case hex digits) that every record carries.
    void SetMachineSource(MachineSource machine) { machine_ = std::move(machine); }

    const RankList& AllRankData() const { return allRankData; }
    std::string NickName() const;
    void SetNickName(const std::string& value);
    int32_t CountryID() const;
    void SetCountryID(int32_t value) { countryID = value; }

    // Sends nothing for an empty or absent name.
    void ChangeName(const std::optional<std::string>& name);
    void SendCountryID(int32_t countryId);
    void SendQuest(bool questnew);
    void SendRequest(float value, Halvard::DataNet::RankType type);

    void RankQuestCallBack(std::optional<std::vector<uint8_t>> bytes);
    void ChangeNameBack(std::optional<std::vector<uint8_t>> bytes);
    void CountryBack(std::optional<std::vector<uint8_t>> bytes);

    // The first 1 to 6 UTF-16 units of a name, never half of a surrogate pair (5 then); invalid UTF-8 bytes
    // become U+FFFD. Empty for an empty name.
    static std::string CutNickName(std::string_view name);
    // The value brought to two decimals: its shortest round-trip text rounded half away from zero.
    static float TwoDecimals(float value);
    // A name made safe to put inside colour markup: '&', '<' and '>' become "&amp;", "&lt;" and "&gt;", the
    // entities that a label's markup shows as those characters (engine::RichText), so the name is shown as
    // typed and never opens or closes a colour.
    static std::string EscapeMarkup(std::string_view name);

    Halvard::DataNet::RankType rankType = Halvard::DataNet::RankType::Score;
    RankList allRankData = std::vector<GameRankListInfo>{};
    std::optional<M_Data> m_Data;
    engine::Event<void(const RankList&)> afterGetResult;
    engine::Event<void(const std::string&)> changeName;
    engine::Event<void(int32_t)> changeCountry;

    // The machine id that the records carry (none without a source).
    std::optional<std::string> Machine() const;

private:

    NetMgr& net_;
    engine::EventToken errorToken_;
    std::optional<std::string> nickName;
    int32_t countryID = 0;
    CountryTable countryTable_;
    MachineSource machine_;
};

} // namespace Halvard::DataNet
