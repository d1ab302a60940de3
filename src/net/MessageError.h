// Error codes that channels and sessions report through their error callbacks.
//
// Codes of the socket layer (connect refused, reset by peer...) are passed through unchanged and are all
// below 200000; the codes of the stack itself start there. Callbacks carry plain 32-bit codes so that both
// kinds travel in one parameter: ErrorCode() turns a MessageError into one.
#pragma once

#include <cstdint>

namespace NXBasic::Net {

enum class MessageError : int32_t {
    RemoteShut = 200000,     // the peer closed the connection (or a gateway refused the bind)
    DataParser = 200001,     // the frame parser failed
    TimeOut = 200001,        // a gateway line did not register or stayed idle too long
    HeartTimeOut = 200002,   // a heartbeat reply did not come in time
    MessageLost = 200003,    // a numbered message never came while later ones waited for it
    SendBufferFull = 200004, // the peer took too little for too long: the send buffer reached its cap
    GatewayClose_RegisterFail3 = 300000,
    GatewayClose_RegisterFail2 = 300001,
    GatewayClose_ServerClose3 = 300002,
    GatewayClose_ServerDisconnect3 = 300003,
    GatewayClose_ClientClose3 = 300004,
    GatewayClose_OtherException = 300005,
    GatewayClose_RegisterTimeOut = 300006,
};

constexpr int32_t ErrorCode(MessageError error) { return static_cast<int32_t>(error); }

}  // namespace NXBasic::Net
