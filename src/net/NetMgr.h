// The TCP gateway manager: the sessions of an application by socket type, the service that makes their
// channels and the dispatcher of received messages.
//
//   NetMgr net;
//   auto session = std::make_unique<SingleSession>(enSocketType::Game, *net.m_service, *net.m_messageDispatch, 5.0f);
//   net.AddSession(enSocketType::Game, std::move(session));
//   net.SetSessionAddress(enSocketType::Game, *NetworkHelper::ToIPEndPoint("127.0.0.1:7000"));
//   net.RegisterRequest(300, 1, enSocketType::Game, [](std::span<const uint8_t> body) { ... });
//   net.SendPacket(bytes, 300, 1, enSocketType::Game);
//   ... every frame: net.OnUpdate();  and OneThreadSynchronizationContext::Instance().Update();
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>

#include "engine/core/Event.h"
#include "net/GatewayAddress.h"
#include "net/IMessageDispatch.h"
#include "net/SocketType.h"

namespace NXBasic::Net {

class Packet;
class Session;
class TService;
class MessageDispatchCenter;

class NetMgr {
public:
    using SocketErrorEvent = engine::Event<void(enSocketType type, int32_t code)>;

    NetMgr();
    ~NetMgr();
    NetMgr(const NetMgr&) = delete;
    NetMgr& operator=(const NetMgr&) = delete;

    // Stores the session under the type (replacing, and closing, an earlier one) and relays its errors.
    Session& AddSession(enSocketType type, std::unique_ptr<Session> session);
    Session* GetSession(enSocketType type) const;
    void SetSessionAddress(enSocketType type, const SessionAddress& address);
    bool IsSocketConnect(enSocketType type) const;
    void CloseSocket(enSocketType type);

    engine::EventToken AddSocketErrorCallBack(SocketErrorEvent::Handler handler);
    void RemoveSocketErrorCallBack(engine::EventToken handler);

    // Serializes the packet (Packet::ByteArray) and sends it; a packet that cannot be serialized is not sent.
    void SendPacket(Packet& packet, int32_t mainId, int32_t subId, enSocketType type);
    void SendPacket(std::span<const uint8_t> bytes, int32_t mainId, int32_t subId, enSocketType type);
    void SendPacketInner(std::span<const uint8_t> data, int64_t size, int32_t mainId, int32_t subId,
                         enSocketType type);

    engine::EventToken RegisterRequest(int32_t mainId, int32_t subId, enSocketType type,
                                       IMessageDispatch::Handler handler, std::string_view name = {});
    void UnRegisterRequest(int32_t mainId, int32_t subId, enSocketType type, engine::EventToken handler);

    // Once per frame: flushes the channels' sends, then ticks every session.
    void OnUpdate();
    // Closes every session, drops them and the error handlers, disposes the service, clears the dispatcher.
    void ClearAll();

    std::unique_ptr<TService> m_service;
    std::unique_ptr<MessageDispatchCenter> m_messageDispatch;

private:
    void OnErrorCallback(Session& session, int32_t code);

    std::unordered_map<enSocketType, std::unique_ptr<Session>> m_sessions;
    SocketErrorEvent m_socketErrorCall;
};

}  // namespace NXBasic::Net
