/*
 * Keeps the sessions in a map by socket type and passes calls on to them, to the service or to the
 * dispatcher. A send looks up its session, wraps the bytes in an MPInfo and hands that to
 * Session::Send; a session's error comes back through OnErrorCallback to the handlers in
 * m_socketErrorCall. Closing or addressing a type that has no session does nothing, and a send to
 * one is only logged.
 */
#include "net/NetMgr.h"

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/MPInfo.h"
#include "net/MessageDispatchCenter.h"
#include "net/Packet.h"
#include "net/Session.h"
#include "net/TService.h"

namespace NXBasic::Net {

using Common::LogHelper;
using Common::XDebug;

NetMgr::NetMgr()
    : m_service(std::make_unique<TService>()), m_messageDispatch(std::make_unique<MessageDispatchCenter>()) {}

NetMgr::~NetMgr() { ClearAll(); }

Session& NetMgr::AddSession(enSocketType type, std::unique_ptr<Session> session) {
    auto& slot = m_sessions[type];
    // The old session is unhooked before it is closed, so an error raised by its Close does not
    // reach the socket error handlers.
    if (slot) {
        slot->ErrorCallback().RemoveAll(this);
        slot->Close();
    }
    slot = std::move(session);
    // The session must not be null: it is used here, and later in OnUpdate and ClearAll, without a
    // check.
    slot->ErrorCallback().Add(this, &NetMgr::OnErrorCallback);
    return *slot;
}

Session* NetMgr::GetSession(enSocketType type) const {
    // A find rather than operator[], which would insert a null session for an unknown type.
    auto it = m_sessions.find(type);
    return it == m_sessions.end() ? nullptr : it->second.get();
}

void NetMgr::SetSessionAddress(enSocketType type, const SessionAddress& address) {
    if (Session* session = GetSession(type)) session->SetAddress(address);
}

bool NetMgr::IsSocketConnect(enSocketType type) const {
    Session* session = GetSession(type);
    return session != nullptr && session->IsConnect();
}

void NetMgr::CloseSocket(enSocketType type) {
    if (Session* session = GetSession(type)) session->Close();
}

engine::EventToken NetMgr::AddSocketErrorCallBack(SocketErrorEvent::Handler handler) {
    return m_socketErrorCall.Add(std::move(handler));
}

void NetMgr::RemoveSocketErrorCallBack(engine::EventToken handler) { m_socketErrorCall.Remove(handler); }

void NetMgr::SendPacket(Packet& packet, int32_t mainId, int32_t subId, enSocketType type) {
    int64_t size = 0;
    std::span<const uint8_t> bytes = packet.ByteArray(size);
    if (size <= 0) return;
    SendPacketInner(bytes, size, mainId, subId, type);
}

void NetMgr::SendPacket(std::span<const uint8_t> bytes, int32_t mainId, int32_t subId, enSocketType type) {
    // Unlike the Packet overload, this one passes an empty body on to the session.
    SendPacketInner(bytes, static_cast<int64_t>(bytes.size()), mainId, subId, type);
}

void NetMgr::SendPacketInner(std::span<const uint8_t> data, int64_t size, int32_t mainId, int32_t subId,
                             enSocketType type) {
    Session* session = GetSession(type);
    if (session == nullptr) {
        XDebug::LogFormat(LogHelper::Net, "No Conncting:{0}", SocketTypeName(type));
        return;
    }
    MPInfo info(data, size, mainId, subId, 0, 0, 0);
    XDebug::LogFormat(LogHelper::Net, "SendPacket: {0}: mainID: {1} | subId:{2}", SocketTypeName(type), mainId, subId);
    session->Send(std::move(info));
}

engine::EventToken NetMgr::RegisterRequest(int32_t mainId, int32_t subId, enSocketType type,
                                           IMessageDispatch::Handler handler, std::string_view name) {
    return m_messageDispatch->RegisterRequest(mainId, subId, type, std::move(handler), name);
}

void NetMgr::UnRegisterRequest(int32_t mainId, int32_t subId, enSocketType type, engine::EventToken handler) {
    m_messageDispatch->UnRegisterRequest(mainId, subId, type, handler);
}

void NetMgr::OnUpdate() {
    m_service->Update();
    for (auto& [type, session] : m_sessions) session->OnUpdate();
}

void NetMgr::ClearAll() {
    for (auto& [type, session] : m_sessions) {
        session->ErrorCallback().RemoveAll(this);
        session->Close();
    }
    // The sessions are destroyed before the service that made their channels is disposed.
    m_sessions.clear();
    m_socketErrorCall.Clear();
    m_service->Dispose();
    m_messageDispatch->Clear();
}

// Handlers get the session's own socket type, not the key it is stored under, so AddSession must
// be given a matching type.
void NetMgr::OnErrorCallback(Session& session, int32_t code) { m_socketErrorCall.Invoke(session.ScocketType(), code); }

}  // namespace NXBasic::Net
