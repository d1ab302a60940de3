// A message class's (main, sub) id, declared once in the class:
//
//   class GameRank : public JsonMessage {
//   public:
//       static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game, MessageID::SubID_RankSend};
//
// NetMgr::Send and NetMgr::Quest read it at compile time, so a class without one cannot be sent.
#pragma once

#include <concepts>
#include <cstdint>

namespace Halvard::DataNet {

struct MessageIDAttribute {
    uint32_t main = 0;
    uint32_t sub = 0;
};

template <typename T>
concept HasMessageID = requires {
    { T::MessageId } -> std::convertible_to<MessageIDAttribute>;
};

// The ids of the maker's data service.
struct MessageID {
    static constexpr uint32_t MainID_User = 1;
    static constexpr uint32_t MainID_Game = 2;
    static constexpr uint32_t SubID_User_LoginUser = 1;
    static constexpr uint32_t SubID_Game_ButtonClick = 1;
    static constexpr uint32_t SubID_Game_StaticGameTime = 2;
    static constexpr uint32_t SubID_Game_GameDraw = 3;
    static constexpr uint32_t SubID_Game_GameBuyGoods = 4;
    static constexpr uint32_t GameStaticData = 2;
    static constexpr uint32_t SubID_RankSend = 5;
    static constexpr uint32_t SubID_RankQuest = 6;
    static constexpr uint32_t SubID_RankSendCountryID = 7;
    static constexpr uint32_t SubID_ChangeName = 8;
};

} // namespace Halvard::DataNet
