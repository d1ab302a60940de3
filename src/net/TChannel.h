// A TCP connection: frames outgoing packet bodies into its send buffer and cuts received bytes into
// packet bodies, with the codec of PacketParser over two pooled CircularBuffers.
//
// Sends are flushed by the service once per frame (TService::Update) and continue from their own
// completions; Close() waits for queued bytes to go out before the channel is removed, but no longer than
// CloseDrainTime. The bytes waiting to be sent never exceed SendBufferCap: a send that would pass it fails
// the channel with MessageError::SendBufferFull, as a socket error would, so a peer that stops reading
// costs a bounded amount of memory. Everything runs on the main thread: the socket's waits and connect
// complete on the service's worker thread and are posted back through OneThreadSynchronizationContext;
// reads and writes that can finish at once are done directly.
// A channel is never reused: after an error or a close it is removed from its service and disposed.
#pragma once

#include <memory>

#include "net/AChannel.h"
#include "net/internal/SocketTypes.h"

namespace NXBasic::Net {

class TService;
class CircularBuffer;
class PacketParser;

class TChannel final : public AChannel, private internal::TcpSocketListener {
public:
    static constexpr int64_t SendBufferCap = 4 * 1024 * 1024; // bytes framed but not yet taken by the socket
    static constexpr float CloseDrainTime = 5.0f;             // seconds of the real-time clock

    // A channel that will connect to the end point when started.
    TChannel(TService& service, const IPEndPoint& remote);
    // A channel over a socket that a listening service has accepted; it is connected already.
    TChannel(TService& service, internal::TcpSocketHandle accepted);
    ~TChannel() override;

    bool IsConnect() const override { return isConnected; }
    Common::MemoryStream& Stream() override { return *readStream; }
    bool IsSending() const { return isSending; }
    bool IsCloseing() const { return isCloseing; }
    // Bytes framed but not yet handed to the socket.
    int64_t PendingSendBytes() const;

    void Start() override;
    // Throws std::logic_error on a disposed channel; drops the body while closing. A body that would take
    // the send buffer past SendBufferCap is not queued: the channel reports SendBufferFull and is removed.
    void Send(Common::MemoryStream& body) override;
    void Close() override;
    // Closing, and the drain time of Close() has passed at the real-time reading now.
    bool DrainExpired(float now) const { return isCloseing && now > closeDeadline; }
    void Dispose() override;
    // Logs "TChanne OnError:" with the code, reports it and removes the channel from its service.
    void OnError(int32_t code) override;

    // Writes from the send buffer until it is empty or the socket would block.
    void StartSend();

private:
    void OnSocketCompleted(internal::SocketAsyncOperation operation, int error) override;
    void SetUp();
    void StartConnect();
    void OnConnectComplete(int error);
    void StartRecv();
    // Handles one read result; false when the receive loop has to stop.
    bool OnRecvComplete(std::size_t bytes);
    // Reports a socket error or the peer's close; true when the result was one of them.
    bool ReportFailure(const internal::IoResult& result);

    TService& tservice;
    internal::TcpSocketHandle socket;
    std::unique_ptr<Common::MemoryStream> readStream;
    std::unique_ptr<Common::MemoryStream> recvStream;
    std::unique_ptr<CircularBuffer> recvBuffer;
    std::unique_ptr<CircularBuffer> sendBuffer;
    std::unique_ptr<PacketParser> parser;
    bool isSending = false;
    bool isRecving = false;
    bool isConnected = false;
    bool isCloseing = false;
    bool sendMarked = false; // marked with the service for its next flush
    float closeDeadline = 0;
};

}  // namespace NXBasic::Net
