// The key of a session in NetMgr, and the platform messages of the single-line server.
#pragma once

#include <cstdint>

namespace NXBasic::Net {

enum class enSocketType : int32_t { Login = 0, Game = 1 };

// The name of the type as the log shows it ("Login", "Game").
constexpr const char* SocketTypeName(enSocketType type) {
    switch (type) {
        case enSocketType::Login: return "Login";
        case enSocketType::Game: return "Game";
    }
    return "Unknown";
}

// The single-line server's heartbeat ids.
struct PlatformMessage {
    static constexpr int32_t MDM_CS_Platform = 400;
    static constexpr int32_t SUB_CS_C_HeartLogic = 1;      // client heartbeat
    static constexpr int32_t SUB_CS_S_HeartLogic = 1;      // server heartbeat reply
    static constexpr int32_t SUB_CS_C_MessageError = 4;    // declared only
};

}  // namespace NXBasic::Net
