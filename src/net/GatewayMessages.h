// The gateway protocol's message ids and message records. Every body is the 12-byte command header and
// then one of these records, written by VPacketBase in field order (sizes after the header):
//     ClientConnectKey           nIDSocketGateway3 u32, nIDSocketClient u32, nIDGateway3 u16       10
//     CMD_GW_C_Register2         nKey (ClientConnectKey, in place)                                  10
//     CMD_GW_S_ResultBind3       eError u8, nIDSocketGateway3 u32, nIDSocketClient u32               9
//     CMD_GW_S_ResultBind2       eError u8                                                           1
//     CMD_GW_S_ResultRegister3   eResult u8                                                          1
//     CMD_GW_S_ResultRegister2   eResult u8                                                          1
//     CMD_GW_S_CloseConnect3     eReason u8                                                          1
//     CMD_GW_S_CloseConnect2     eReason u8                                                          1
// The probe answer (main 0, sub 1) and the gateway heartbeat (main 300, sub 304) carry no body.
#pragma once

#include <cstdint>

#include "net/VPacketBase.h"

namespace NXBasic::Net {

class GatewayMessage {
public:
    static constexpr int32_t MDM_KN_COMMAND = 0;
    static constexpr int32_t SUB_KN_DETECT_SOCKET = 1;   // probe from the server; answered with main 0, sub 1
    static constexpr int32_t SUB_KN_VALIDATE_SOCKET = 2; // declared, not handled

    static constexpr int32_t MDM_GW_GatewayServer = 300;
    static constexpr int32_t SUB_GW_C_Register2 = 302;
    static constexpr int32_t SUB_GW_C_HeartGateway2 = 304;
    static constexpr int32_t SUB_GW_S_ResultBind3 = 401;
    static constexpr int32_t SUB_GW_S_ResultBind2 = 402;
    static constexpr int32_t SUB_GW_S_ResultRegister3 = 403;
    static constexpr int32_t SUB_GW_S_ResultRegister2 = 404;
    static constexpr int32_t SUB_GW_S_CloseConnect3 = 408;
    static constexpr int32_t SUB_GW_S_CloseConnect2 = 409;
    static constexpr int32_t SUB_GW_S_HeartGateway2 = 410;
};

// Results of the gateway's bind and registration; every value but Success is a failure.
enum class GatewayErrorType : uint8_t {
    GatewayErrorType_Success = 0,
    GatewayErrorType_IsGateway = 1,
    GatewayErrorType_NotGateway = 2,
    GatewayErrorType_Virtual = 3,
    GatewayErrorType_NotVirtual = 4,
    GatewayErrorType_ExistSocket = 5,
    GatewayErrorType_UnExistSocket = 6,
    GatewayErrorType_ExistID = 7,
    GatewayErrorType_ConnectFull = 8,
    GatewayErrorType_Active = 9,
    GatewayErrorType_UnActive = 10,
    GatewayErrorType_Disconnect = 11,
    GatewayErrorType_IndexError = 12,
    GatewayErrorType_SizeError = 13,
    GatewayErrorType_ConnectFail = 14,
    GatewayErrorType_OutLimit = 15,
    GatewayErrorType_SendFail = 16,
    GatewayErrorType_IPUnsame = 17,
    GatewayErrorType_OtherException = 18,
};

enum class CloseConnectReason : uint8_t {
    CloseConnectReason_ServerClose = 0,
    CloseConnectReason_ServerDisconnect = 1,
    CloseConnectReason_ClientClose = 2,
    CloseConnectReason_OtherException = 3,
};

// The identity a client shows to every gateway: ids handed out by the gateways at run time.
class ClientConnectKey : public VPacketBase {
public:
    uint32_t nIDSocketGateway3 = 0; // the client's socket id at the back-end gateway
    uint32_t nIDSocketClient = 0;   // the client's id
    uint16_t nIDGateway3 = 0;       // the gateway this line goes through

    ClientConnectKey() = default;
    ClientConnectKey(uint32_t socketGateway3, uint32_t socketClient, uint16_t gateway3)
        : nIDSocketGateway3(socketGateway3), nIDSocketClient(socketClient), nIDGateway3(gateway3) {}

    void Reset() {
        nIDSocketGateway3 = 0;
        nIDSocketClient = 0;
        nIDGateway3 = 0;
    }
    using VPacketBase::Reset;

    friend bool operator==(const ClientConnectKey& a, const ClientConnectKey& b) {
        return a.nIDSocketGateway3 == b.nIDSocketGateway3 && a.nIDSocketClient == b.nIDSocketClient &&
               a.nIDGateway3 == b.nIDGateway3;
    }

protected:
    void Fields(FieldWalker& w) override {
        w(nIDSocketGateway3, "nIDSocketGateway3");
        w(nIDSocketClient, "nIDSocketClient");
        w(nIDGateway3, "nIDGateway3");
    }
};

// Client to gateway: register this line under the client key.
class CMD_GW_C_Register2 : public VPacketBase {
public:
    ClientConnectKey nKey;

protected:
    void Fields(FieldWalker& w) override { w(nKey, "nKey"); }
};

// Gateway to client: the bind result with the ids for the client key.
class CMD_GW_S_ResultBind3 : public VPacketBase {
public:
    GatewayErrorType eError = GatewayErrorType::GatewayErrorType_Success;
    uint32_t nIDSocketGateway3 = 0;
    uint32_t nIDSocketClient = 0;

protected:
    void Fields(FieldWalker& w) override {
        w(eError, "eError");
        w(nIDSocketGateway3, "nIDSocketGateway3");
        w(nIDSocketClient, "nIDSocketClient");
    }
};

// Gateway to client: the front gateway refused the bind.
class CMD_GW_S_ResultBind2 : public VPacketBase {
public:
    GatewayErrorType eError = GatewayErrorType::GatewayErrorType_Success;

protected:
    void Fields(FieldWalker& w) override { w(eError, "eError"); }
};

// Gateway to client: the back end's registration result.
class CMD_GW_S_ResultRegister3 : public VPacketBase {
public:
    GatewayErrorType eResult = GatewayErrorType::GatewayErrorType_Success;

protected:
    void Fields(FieldWalker& w) override { w(eResult, "eResult"); }
};

// Gateway to client: the front gateway's registration result.
class CMD_GW_S_ResultRegister2 : public VPacketBase {
public:
    GatewayErrorType eResult = GatewayErrorType::GatewayErrorType_Success;

protected:
    void Fields(FieldWalker& w) override { w(eResult, "eResult"); }
};

// Gateway to client: this line is closed.
class CMD_GW_S_CloseConnect3 : public VPacketBase {
public:
    CloseConnectReason eReason = CloseConnectReason::CloseConnectReason_ServerClose;

protected:
    void Fields(FieldWalker& w) override { w(eReason, "eReason"); }
};

// Gateway to client: the whole client connection is closed.
class CMD_GW_S_CloseConnect2 : public VPacketBase {
public:
    CloseConnectReason eReason = CloseConnectReason::CloseConnectReason_ServerClose;

protected:
    void Fields(FieldWalker& w) override { w(eReason, "eReason"); }
};

} // namespace NXBasic::Net
