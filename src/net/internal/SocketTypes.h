// The asio-free face of the socket layer: what TChannel and TService see of their sockets in their
// headers. The sockets themselves are in TcpSocket.h. Internal to the net library.
#pragma once

#include <cstddef>
#include <memory>

namespace NXBasic::Net::internal {

enum class SocketAsyncOperation { None, Connect, Receive, Send, Accept };

class TcpSocketListener {
public:
    // A connect finished, or the socket became readable (Receive) or writable (Send); error 0 is success.
    virtual void OnSocketCompleted(SocketAsyncOperation operation, int error) = 0;

protected:
    ~TcpSocketListener() = default;
};

struct IoResult {
    std::size_t bytes = 0;
    int error = 0;            // the socket layer's code, 0 for none
    bool wouldBlock = false;  // nothing could be done now: wait for readiness
    bool closed = false;      // the peer closed the stream (a read of 0 bytes)
};

class TcpSocket;
struct TcpSocketReleaser {
    void operator()(TcpSocket* socket) const;
};
using TcpSocketHandle = std::unique_ptr<TcpSocket, TcpSocketReleaser>;

class TcpAcceptor;
struct TcpAcceptorReleaser {
    void operator()(TcpAcceptor* acceptor) const;
};
using TcpAcceptorHandle = std::unique_ptr<TcpAcceptor, TcpAcceptorReleaser>;

class IoThread;

}  // namespace NXBasic::Net::internal
