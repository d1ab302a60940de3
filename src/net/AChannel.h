// One connection of a service, seen by the sessions: start it, send packet bodies, close it, and hear of
// its packets, its connect and its errors through events. TChannel is the TCP implementation.
//
// Everything here runs on the main thread. A channel belongs to its service, which disposes it when it is
// removed; a session that hears of an error through ErrorCallback must forget the channel, because the
// channel is removed right after its error handlers have run.
#pragma once

#include <cstdint>

#include "base/MemoryStream.h"
#include "engine/core/Event.h"
#include "net/IPEndPoint.h"

namespace NXBasic::Net {

class AService;

enum class ChannelType {
    Connect = 0,  // opened by this side
    Accept = 1,   // accepted by a listening service
};

class AChannel {
public:
    using ErrorEvent = engine::Event<void(AChannel& channel, int32_t code)>;
    // One complete packet body. The stream is the channel's read stream and is valid only until the handler
    // returns (the next parse overwrites it): copy what must be kept.
    using ReadEvent = engine::Event<void(Common::MemoryStream& body)>;
    using ConnectEvent = engine::Event<void(AChannel& channel)>;
    // A received frame was dropped (its check byte did not match); the connection stays up.
    using DropEvent = engine::Event<void(AChannel& channel)>;

    AChannel(AService& service, ChannelType type);
    virtual ~AChannel();
    AChannel(const AChannel&) = delete;
    AChannel& operator=(const AChannel&) = delete;

    ChannelType GetChannelType() const { return channelType; }
    int64_t Id() const { return id; }
    AService& Service() const { return *service; }
    int32_t Error() const { return error; }
    const IPEndPoint& RemoteAddress() const { return remoteAddress; }
    bool IsDisposed() const { return isDisposed; }

    ErrorEvent& ErrorCallback() { return errorCallback; }
    ReadEvent& ReadCallback() { return readCallback; }
    ConnectEvent& ConnectCallback() { return connectCallback; }
    DropEvent& DropCallback() { return dropCallback; }

    virtual bool IsConnect() const = 0;
    virtual Common::MemoryStream& Stream() = 0;
    // Invokes the read handlers with the body.
    virtual void OnRead(Common::MemoryStream& body);
    // Stores the code in Error, then invokes the error handlers.
    virtual void OnError(int32_t code);
    virtual void OnConnect();
    // Invokes the drop handlers.
    virtual void OnDrop();
    virtual void Start() = 0;
    // Frames and queues one packet body; the bytes are copied, so the caller may reuse the stream at once.
    virtual void Send(Common::MemoryStream& body) = 0;
    virtual void Close() = 0;
    // Logs "AChannel Dispose" on the PXX channel and marks the channel disposed (once).
    virtual void Dispose();

protected:
    IPEndPoint remoteAddress;

private:
    ChannelType channelType;
    int64_t id;
    AService* service;
    int32_t error = 0;
    bool isDisposed = false;
    ErrorEvent errorCallback;
    ReadEvent readCallback;
    ConnectEvent connectCallback;
    DropEvent dropCallback;
};

}  // namespace NXBasic::Net
