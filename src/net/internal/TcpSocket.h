// The socket layer under TChannel and TService: an Asio TCP socket whose waits and connects run on the
// service's worker thread and whose completions are posted to the main thread.
//
// Reads and writes are made on the main thread without blocking (the socket is non-blocking once
// connected): a read or write that can finish at once is handled by the caller directly, one that would
// block waits for readiness on the worker thread and the readiness is posted back. Every operation keeps
// its record, and the record's handler memory, alive until its completion has been delivered on the main
// thread, so a socket released with operations outstanding is deleted only after they have come back.
// Internal to the net library.
#pragma once

#include <asio.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "net/IPEndPoint.h"
#include "net/internal/IoThread.h"
#include "net/internal/SocketTypes.h"

namespace NXBasic::Net::internal {

asio::ip::tcp::endpoint ToAsio(const IPEndPoint& end);
IPEndPoint FromAsio(const asio::ip::tcp::endpoint& end);

class TcpSocket {
public:
    // A new, closed socket for connecting.
    static TcpSocketHandle Create(asio::io_context& context, TcpSocketListener& listener);
    // Wraps a socket that an acceptor has connected.
    static TcpSocketHandle Adopt(asio::ip::tcp::socket socket, TcpSocketListener* listener);
    void SetListener(TcpSocketListener* listener) { this->listener = listener; }

    // Opens the socket for the family with no-delay on; returns the socket layer's error code or 0.
    int Open(AddressFamily family);
    void StartConnect(const IPEndPoint& remote);
    // Switches to non-blocking reads and writes (after the connect); returns an error code or 0.
    int MakeNonBlocking();

    IoResult ReadSome(std::span<uint8_t> into);
    IoResult WriteSome(std::span<const uint8_t> bytes);
    // One gather write of the pieces, in order (at most kMaxGather of them are used).
    static constexpr size_t kMaxGather = 16;
    IoResult WriteSome(std::span<const std::span<const uint8_t>> pieces);
    void WaitReadable();
    void WaitWritable();
    std::optional<IPEndPoint> RemoteEndPoint() const;

private:
    friend struct TcpSocketReleaser;

    struct Record {
        TcpSocket* owner = nullptr;
        SocketAsyncOperation LastOperation = SocketAsyncOperation::None;
        int SocketError = 0;
        bool pending = false;
        HandlerMemory memory;
    };

    TcpSocket(asio::ip::tcp::socket socket, TcpSocketListener* listener);
    ~TcpSocket() = default;

    // Closes the socket and detaches the listener; deletes itself once nothing is outstanding.
    void Release();
    void Begin(Record& record, SocketAsyncOperation operation);
    // Worker thread: posts the record's completion to the main thread.
    static void Complete(Record& record, const asio::error_code& error);
    // Main thread: hands the completion to the listener.
    void Deliver(Record& record);

    std::optional<asio::ip::tcp::socket> socket;
    TcpSocketListener* listener;
    Record innArgs;   // receive waits
    Record outArgs;   // connect and send waits
    int outstanding = 0;
};

class TcpAcceptorListener {
public:
    // A connection was accepted (error 0), or accepting failed.
    virtual void OnAccepted(int error, std::optional<asio::ip::tcp::socket>& socket) = 0;

protected:
    ~TcpAcceptorListener() = default;
};

class TcpAcceptor {
public:
    // Binds (with address reuse) and listens with a backlog of 1000; error receives the code on failure.
    static TcpAcceptorHandle Listen(asio::io_context& context, const IPEndPoint& local,
                                    TcpAcceptorListener& listener, int& error);
    void StartAccept();
    std::optional<IPEndPoint> LocalEndPoint() const;
    // Stops listening; an outstanding accept completes with an error. Release only after the worker
    // thread has stopped, since the accept may still be filling its socket until then.
    void Close();

private:
    friend struct TcpAcceptorReleaser;
    TcpAcceptor(asio::io_context& context, TcpAcceptorListener& listener);
    ~TcpAcceptor() = default;
    void Release();

    asio::io_context& context;
    std::optional<asio::ip::tcp::acceptor> acceptor;
    std::optional<asio::ip::tcp::socket> acceptSocket;
    TcpAcceptorListener* listener;
    HandlerMemory memory;
    int SocketError = 0;
    bool pending = false;
};

}  // namespace NXBasic::Net::internal
