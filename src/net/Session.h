// A logical connection of NetMgr, by socket type: sends messages (MPInfo) and reports its errors. The
// single-line session and the multi-line gateway session derive from it.
//
// Error codes reach the ErrorCallback handlers (and through NetMgr the application) only in
// long-connection mode; see MessageError for the codes of the stack.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "net/GatewayAddress.h"
#include "net/MessagePacker.h"
#include "net/SocketType.h"

namespace NXBasic::Net {

class AService;
class MPInfo;

class Session {
public:
    using ErrorEvent = engine::Event<void(Session& session, int32_t code)>;

    Session(enSocketType type, AService& service);
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    enSocketType ScocketType() const { return scocketType; }
    AService& Service() const { return *service; }
    ErrorEvent& ErrorCallback() { return errorCallback; }

    virtual bool IsConnect() const = 0;
    virtual void Send(MPInfo info) = 0;
    virtual void Close() = 0;
    virtual void OnUpdate() {}
    virtual void SetAddress(const SessionAddress& address) = 0;

    // Invokes the error handlers with this session and the code.
    void OnError(int32_t code) { errorCallback.Invoke(*this, code); }

protected:
    MessagePacker messagePacker;

private:
    enSocketType scocketType;
    AService* service;
    ErrorEvent errorCallback;
};

}  // namespace NXBasic::Net
