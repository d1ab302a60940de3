/*
 * Drives one TCP socket between pooled buffers and the packet parser. Received bytes go from the
 * socket through recvStream into recvBuffer, where the parser cuts out bodies for OnRead; sent
 * bodies are framed into sendBuffer and written by StartSend when the service flushes. Handlers
 * called on the way may close or dispose the channel, so the code tests its state again after such
 * calls. Errors and finished closes both end in removal by the service, and Dispose gives the
 * buffers back.
 */
#include "net/TChannel.h"

#include <array>

#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/CircularBuffer.h"
#include "net/Define.h"
#include "net/MessageError.h"
#include "net/MessageResPool.h"
#include "net/PacketParser.h"
#include "net/TService.h"
#include "net/internal/TcpSocket.h"

namespace NXBasic::Net {

using Common::LogHelper;
using Common::XDebug;

namespace {

// Holds the largest frame the 16-bit size field can describe, and so any body.
constexpr int64_t kReadStreamSize = 65535;
// The area for one socket read; 16 full reads take 262144 bytes before the channel waits again.
constexpr int64_t kRecvStreamSize = 16384;
// Reads done back to back before the channel waits for readiness again, so that a peer that never
// pauses cannot hold the main thread.
constexpr int kMaxReadsAtOnce = 16;

}  // namespace

TChannel::TChannel(TService& service, const IPEndPoint& remote)
    : AChannel(service, ChannelType::Connect), tservice(service) {
    remoteAddress = remote;
    SetUp();
    socket = internal::TcpSocket::Create(service.IoContext(), *this);
}

TChannel::TChannel(TService& service, internal::TcpSocketHandle accepted)
    : AChannel(service, ChannelType::Accept), tservice(service), socket(std::move(accepted)) {
    SetUp();
    // The accepted socket was made without this channel, so it must learn where to send
    // completions before the first wait.
    socket->SetListener(this);
    if (auto peer = socket->RemoteEndPoint()) remoteAddress = *peer;
    isConnected = socket->MakeNonBlocking() == 0;
}

TChannel::~TChannel() { Dispose(); }

// The parser keeps references to the buffers and readStream, so it is made last.
void TChannel::SetUp() {
    readStream = MessageResPool::CreatMemoryStream("message", kReadStreamSize);
    recvStream = MessageResPool::CreatMemoryStream("message", kRecvStreamSize);
    recvBuffer = MessageResPool::CreatCBuffer();
    sendBuffer = MessageResPool::CreatCBuffer();
    // An accepted channel is the server end of its connection and frames with the server's tables.
    const ParserSide side = GetChannelType() == ChannelType::Accept ? ParserSide::Server : ParserSide::Client;
    parser = std::make_unique<PacketParser>(*recvBuffer, *sendBuffer, *readStream, side);
}

int64_t TChannel::PendingSendBytes() const { return sendBuffer != nullptr ? sendBuffer->Length() : 0; }

// Runs twice for an outgoing channel: first to connect, then from OnConnectComplete to begin
// receiving.
void TChannel::Start() {
    if (!socket) return;
    if (!isConnected) {
        StartConnect();
        return;
    }
    // Guards against a second receive loop on the same socket.
    if (!isRecving) {
        isRecving = true;
        StartRecv();
    }
    // Bytes queued before the connection was up are still waiting, since StartSend returns early
    // until then; this mark gets them flushed. StartRecv may have disposed the channel, hence the
    // test.
    if (!IsDisposed()) tservice.MarkNeedStartSend(Id());
}

void TChannel::StartConnect() {
    const int error = socket->Open(remoteAddress.family);
    if (error != 0) {
        OnError(error);
        return;
    }
    socket->StartConnect(remoteAddress);
}

void TChannel::OnConnectComplete(int error) {
    // A completion can arrive after Dispose has released the socket.
    if (!socket) return;
    if (error != 0) {
        OnError(error);
        return;
    }
    const int blocking = socket->MakeNonBlocking();
    if (blocking != 0) {
        OnError(blocking);
        return;
    }
    // Set before OnConnect, so that its handlers already see a connected channel.
    isConnected = true;
    OnConnect();
    if (IsDisposed()) return;
    Start();
}

void TChannel::OnSocketCompleted(internal::SocketAsyncOperation operation, int error) {
    switch (operation) {
        case internal::SocketAsyncOperation::Connect:
            OnConnectComplete(error);
            break;
        case internal::SocketAsyncOperation::Receive:
            // A closing channel reads no more, while the Send case below goes on so that the queue
            // can drain.
            if (isCloseing || !socket) return;
            if (error != 0) {
                OnError(error);
                return;
            }
            StartRecv();
            break;
        case internal::SocketAsyncOperation::Send:
            if (!socket) return;
            if (error != 0) {
                OnError(error);
                return;
            }
            StartSend();
            break;
        default:
            throw std::logic_error(engine::Format("socket error: {0}", static_cast<int>(operation)));
    }
}

void TChannel::StartRecv() {
    std::span<uint8_t> area = recvStream->GetBuffer();
    for (int reads = 0; reads < kMaxReadsAtOnce; ++reads) {
        // Tested on each pass because a read handler may have closed or disposed the channel, and
        // area belongs to a stream that Dispose releases.
        if (isCloseing || !socket) return;
        internal::IoResult result = socket->ReadSome(area);
        if (result.wouldBlock) break;
        if (ReportFailure(result)) return;
        if (!OnRecvComplete(result.bytes)) return;
    }
    // Reached when the socket has run dry or the read limit is used up; the Receive completion
    // starts the next round.
    if (socket && !isCloseing) socket->WaitReadable();
}

bool TChannel::OnRecvComplete(std::size_t bytes) {
    recvBuffer->Write(recvStream->GetBuffer(), 0, static_cast<int64_t>(bytes));
    // One read may hold several frames or part of one. A full frame plus 3 bytes of the next gives
    // one OnRead; the 3 bytes stay buffered because a header needs 4. The loop also ends when a
    // handler disposes the channel, which resets parser.
    while (parser) {
        bool complete = false;
        const int64_t dropped = parser->DroppedCount();
        try {
            complete = parser->RecvHandle();
        } catch (const std::exception& e) {
            XDebug::LogError(e.what(), LogHelper::Net);
            OnError(ErrorCode(MessageError::DataParser));
            // OnError has removed the channel, so the caller must not touch the socket again.
            return false;
        }
        if (parser->DroppedCount() != dropped) {
            OnDrop();
            if (IsDisposed()) return false;
            // The parser stops after a dropped body; the frames behind it have arrived and must not wait
            // for the peer's next bytes, which may never come.
            continue;
        }
        if (!complete) break;
        try {
            OnRead(parser->GetPacket());
        } catch (const std::exception& e) {
            // A handler that cannot read the body leaves the stream in an unknown state: give up on it.
            XDebug::LogErrorFormat(LogHelper::Net, "TChannel read handler failed: {0}", e.what());
            if (!IsDisposed()) OnError(ErrorCode(MessageError::DataParser));
            return false;
        }
    }
    return static_cast<bool>(socket);
}

void TChannel::Send(Common::MemoryStream& body) {
    if (IsDisposed()) throw std::logic_error("TChannel已经被Dispose, 不能发送消息");
    if (isCloseing) return;
    // The cap counts the 4 header bytes: with 4194000 bytes queued, a 300-byte body lands exactly
    // on 4194304 and is accepted, while 301 bytes fail the channel.
    const int64_t queued = sendBuffer->Length();
    // A body too large for any frame is the caller's fault and throws from SendHandle instead.
    if (body.Length() <= Define::MaxBodySize &&
        queued + body.Length() + Define::PACKET_TCP_INFO > SendBufferCap) {
        XDebug::LogErrorFormat(LogHelper::Net,
                               "TChannel send buffer full: {0} bytes queued, {1} more, cap {2}", queued,
                               body.Length(), SendBufferCap);
        OnError(ErrorCode(MessageError::SendBufferFull));
        return;
    }
    parser->SendHandle(body);
    // One mark per flush is enough: StartSend clears it, and a send outstanding meanwhile goes on from its
    // own completion.
    if (!sendMarked) {
        sendMarked = true;
        tservice.MarkNeedStartSend(Id());
    }
}

void TChannel::StartSend() {
    // Cleared before the early returns, otherwise a later Send would believe a flush is still due
    // and never ask for one.
    sendMarked = false;
    while (true) {
        if (!isConnected || !socket) return;
        const int64_t length = sendBuffer->Length();
        if (length == 0) {
            isSending = false;
            // The last queued byte has gone, which completes a Close that was waiting for it.
            if (isCloseing) tservice.Remove(Id());
            return;
        }
        isSending = true;
        // Everything queued goes in one gather write of up to 16 chunks, not one write per chunk.
        std::array<std::span<const uint8_t>, internal::TcpSocket::kMaxGather> pieces;
        size_t count = sendBuffer->ReadableSpans(pieces);
        internal::IoResult result =
            socket->WriteSome(std::span<const std::span<const uint8_t>>(pieces.data(), count));
        if (result.wouldBlock) {
            // The rest stays queued, and the Send completion calls this method again.
            socket->WaitWritable();
            return;
        }
        if (ReportFailure(result)) return;
        // The socket may take only part: if it accepts 1200 of 3000 bytes, 1800 remain for the
        // next pass.
        sendBuffer->Consume(static_cast<int64_t>(result.bytes));
    }
}

// After true the channel has been removed, so callers return at once.
bool TChannel::ReportFailure(const internal::IoResult& result) {
    if (result.error != 0) {
        OnError(result.error);
        return true;
    }
    if (result.closed) {
        OnError(ErrorCode(MessageError::RemoteShut));
        return true;
    }
    return false;
}

void TChannel::Close() {
    if (isCloseing || IsDisposed()) return;
    // Queued bytes delay the removal. A close at 100 s sets the deadline to 105 s, and the service
    // watches the channel so that a stalled peer cannot hold it longer.
    if (sendBuffer->Length() > 0) {
        isCloseing = true;
        closeDeadline = engine::Time::realtimeSinceStartup() + CloseDrainTime;
        tservice.WatchClosing(Id());
        return;
    }
    tservice.Remove(Id());
}

void TChannel::OnError(int32_t code) {
    if (IsDisposed()) return;
    XDebug::LogError(engine::Format("TChanne OnError:{0}", code), LogHelper::Net);
    // Handlers are told while the channel still has its resources; removal comes last because it
    // disposes them.
    AChannel::OnError(code);
    tservice.Remove(Id());
}

void TChannel::Dispose() {
    if (IsDisposed()) return;
    // Goes first so that IsDisposed holds during the teardown and a nested call returns at once.
    AChannel::Dispose();
    socket.reset();
    if (readStream) MessageResPool::ReleaseMemoryStream(std::move(readStream));
    if (recvStream) MessageResPool::ReleaseMemoryStream(std::move(recvStream));
    // Destroyed before the two circular buffers it refers to go back to the pool. Bytes still
    // unsent are given up with them.
    parser.reset();
    if (recvBuffer) MessageResPool::ReleaseCBuffer(std::move(recvBuffer));
    if (sendBuffer) MessageResPool::ReleaseCBuffer(std::move(sendBuffer));
    isConnected = false;
    isSending = false;
}

}  // namespace NXBasic::Net
