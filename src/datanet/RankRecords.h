// The leaderboard's records: four sent (keys 20005 to 20008) and three answers. Member names are the field
// names exactly, letter case included (`rankType` of PlayerRankDataQuest is lower-case).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datanet/JsonMessage.h"
#include "datanet/MessageIDAttribute.h"

namespace Halvard::DataNet {

// In GameRank and GameRankList an int32_t field of the same name hides this enum, so RankConnect
// casts to int32_t when it fills a record.
enum class RankType : int32_t { Score = 1 };

// Goes out through NetMgr::Send under key 2 x 10000 + 5 = 20005, and RankConnect registers no
// listener for that key.
class GameRank : public JsonMessage {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game, MessageID::SubID_RankSend};
    // The label that Deserialize passes on for its error log; a record without one is logged as
    // "record".
    static constexpr std::string_view RecordName = "GameRank";
    int32_t KindID = 8;
    std::optional<std::string> Machine;
    std::optional<std::string> NickName;
    int32_t RankType = 1;
    // RankConnect fills this through TwoDecimals; the record itself does not round.
    float Num = 0.0f;

    // Ties each JSON name to its field. Keep the calls in declaration order, which is the order
    // promised for the output, and add a call for every new field. The name is a literal, so
    // renaming the field alone leaves the JSON as it was.
    void VisitFields(JsonFields& f) override {
        f.Field("KindID", KindID);
        f.Field("Machine", Machine);
        f.Field("NickName", NickName);
        f.Field("RankType", RankType);
        f.Field("Num", Num);
    }
};

// Sent with Quest; the answer under the same key, 20006, is decoded as GameRankList.
class PlayerRankDataQuest : public JsonMessage {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game, MessageID::SubID_RankQuest};
    static constexpr std::string_view RecordName = "PlayerRankDataQuest";
    int32_t KindID = 8;
    std::optional<std::string> Machine;
    int32_t rankType = 1;

    void VisitFields(JsonFields& f) override {
        f.Field("KindID", KindID);
        f.Field("Machine", Machine);
        f.Field("rankType", rankType);
    }
};

// Asks for a country change under key 20007. The id is stored only when CountryBack returns one
// that the country table knows.
class GameRankCountry : public JsonMessage {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game, MessageID::SubID_RankSendCountryID};
    static constexpr std::string_view RecordName = "GameRankCountry";
    int32_t KindID = 8;
    std::optional<std::string> Machine;
    int32_t CountryID = 0;

    void VisitFields(JsonFields& f) override {
        f.Field("KindID", KindID);
        f.Field("Machine", Machine);
        f.Field("CountryID", CountryID);
    }
};

// Asks for a nickname change under key 20008. RankConnect puts in a name already cut to at most 6
// UTF-16 units.
class ChangeNameQuest : public JsonMessage {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game, MessageID::SubID_ChangeName};
    static constexpr std::string_view RecordName = "ChangeNameQuest";
    int32_t KindID = 8;
    std::optional<std::string> Machine;
    std::optional<std::string> NickName;

    void VisitFields(JsonFields& f) override {
        f.Field("KindID", KindID);
        f.Field("Machine", Machine);
        f.Field("NickName", NickName);
    }
};

// An element of GameRankList::list and not a message: it has no MessageId, so NetMgr's templates
// do not accept it.
class GameRankListInfo : public JsonRecord {
public:
    int32_t Rank = 0;
    std::optional<std::string> NickName;
    float Num = 0.0f;
    // RankConnect sets this to 0 when the country table does not know the id.
    int32_t CountryID = 0;
    std::optional<std::string> Machine;

    void VisitFields(JsonFields& f) override {
        f.Field("Rank", Rank);
        f.Field("NickName", NickName);
        f.Field("Num", Num);
        f.Field("CountryID", CountryID);
        f.Field("Machine", Machine);
    }
};

// The answer to PlayerRankDataQuest. It is only received, so it has no MessageId. Members missing
// from the JSON keep these defaults, so an empty object still counts as a record and reads as rank
// 0 with no list.
class GameRankList : public JsonMessage {
public:
    static constexpr std::string_view RecordName = "GameRankList";
    // None when the answer has no such member; RankConnect passes that on to its listeners as
    // none.
    std::optional<std::vector<GameRankListInfo>> list;
    int32_t UserRank = 0;
    std::optional<std::string> UserNickName;
    float UserNum = 0.0f;
    int32_t UserCountryID = 0;
    int32_t RankType = 0;

    void VisitFields(JsonFields& f) override {
        f.Field("list", list);
        f.Field("UserRank", UserRank);
        f.Field("UserNickName", UserNickName);
        f.Field("UserNum", UserNum);
        f.Field("UserCountryID", UserCountryID);
        f.Field("RankType", RankType);
    }
};

// Shares its name with a RankConnect method, so code inside that class must write the namespace.
class CountryBack : public JsonMessage {
public:
    static constexpr std::string_view RecordName = "CountryBack";
    int32_t KindID = 0;
    std::optional<std::string> Machine;
    // Also the value when the member is missing; RankConnect then checks 0 against the country
    // table like any other id.
    int32_t CountryID = 0;

    void VisitFields(JsonFields& f) override {
        f.Field("KindID", KindID);
        f.Field("Machine", Machine);
        f.Field("CountryID", CountryID);
    }
};

class ChangeNameBack : public JsonMessage {
public:
    static constexpr std::string_view RecordName = "ChangeNameBack";
    int32_t KindID = 0;
    std::optional<std::string> Machine;
    // None or empty makes RankConnect log an error and keep the stored name.
    std::optional<std::string> NickName;

    void VisitFields(JsonFields& f) override {
        f.Field("KindID", KindID);
        f.Field("Machine", Machine);
        f.Field("NickName", NickName);
    }
};

// The player's own entry from the last leaderboard.
struct M_Data {
    int32_t m_rank = 0; // 0: not ranked
    std::string m_name;
    float m_Num = 0.0f;
    // 0 also stands for an id that the country table did not know.
    int32_t m_contry = 0;
    int32_t m_rankType = 0;
};

} // namespace Halvard::DataNet
