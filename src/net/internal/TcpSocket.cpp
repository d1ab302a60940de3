// GCC 12 at -O3 flags asio's move of a socket's reactor data as maybe-uninitialized; it is set before use.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "net/internal/TcpSocket.h"

#include <array>

#include "net/OneThreadSynchronizationContext.h"

namespace NXBasic::Net::internal {

// Copies only as many address bytes as the family needs, the first 4 for IPv4 and 16 otherwise.
// Any family other than InterNetwork is treated as IPv6.
asio::ip::tcp::endpoint ToAsio(const IPEndPoint& end) {
    if (end.family == AddressFamily::InterNetwork) {
        asio::ip::address_v4::bytes_type bytes;
        std::copy_n(end.address.begin(), bytes.size(), bytes.begin());
        return {asio::ip::address_v4(bytes), end.port};
    }
    asio::ip::address_v6::bytes_type bytes;
    std::copy_n(end.address.begin(), bytes.size(), bytes.begin());
    return {asio::ip::address_v6(bytes), end.port};
}

IPEndPoint FromAsio(const asio::ip::tcp::endpoint& end) {
    IPEndPoint out;
    out.port = end.port();
    asio::ip::address address = end.address();
    // An IPv4 peer on an IPv6 socket shows up with a mapped address. Unwrapping it gives that peer
    // the same form as one met on an IPv4 socket.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    if (address.is_v4()) {
        out.family = AddressFamily::InterNetwork;
        auto bytes = address.to_v4().to_bytes();
        std::copy(bytes.begin(), bytes.end(), out.address.begin());
    } else {
        out.family = AddressFamily::InterNetworkV6;
        auto bytes = address.to_v6().to_bytes();
        std::copy(bytes.begin(), bytes.end(), out.address.begin());
    }
    return out;
}

// Dropping the handle closes the socket, but the object itself may live on until its outstanding
// operations have been delivered.
void TcpSocketReleaser::operator()(TcpSocket* socket) const { socket->Release(); }

TcpSocket::TcpSocket(asio::ip::tcp::socket s, TcpSocketListener* l) : socket(std::move(s)), listener(l) {
    innArgs.owner = this;
    outArgs.owner = this;
}

TcpSocketHandle TcpSocket::Create(asio::io_context& context, TcpSocketListener& listener) {
    return TcpSocketHandle(new TcpSocket(asio::ip::tcp::socket(context), &listener));
}

TcpSocketHandle TcpSocket::Adopt(asio::ip::tcp::socket socket, TcpSocketListener* listener) {
    return TcpSocketHandle(new TcpSocket(std::move(socket), listener));
}

int TcpSocket::Open(AddressFamily family) {
    asio::error_code ec;
    socket->open(family == AddressFamily::InterNetwork ? asio::ip::tcp::v4() : asio::ip::tcp::v6(), ec);
    if (!ec) socket->set_option(asio::ip::tcp::no_delay(true), ec);
    return ec.value();
}

// ReadSome and WriteSome rely on this mode: on a blocking socket they would wait for readiness
// instead of returning wouldBlock.
int TcpSocket::MakeNonBlocking() {
    asio::error_code ec;
    socket->non_blocking(true, ec);
    if (!ec) socket->set_option(asio::ip::tcp::no_delay(true), ec);
    return ec.value();
}

// Must run before the Asio call it belongs to. The count it raises keeps the object alive until
// Deliver has lowered it again.
void TcpSocket::Begin(Record& record, SocketAsyncOperation operation) {
    record.LastOperation = operation;
    record.SocketError = 0;
    record.pending = true;
    ++outstanding;
}

// Runs in the Asio handler, so it only stores the error and posts the rest. The record stays valid
// meanwhile because its operation still counts as outstanding.
void TcpSocket::Complete(Record& record, const asio::error_code& error) {
    record.SocketError = error.value();
    Record* target = &record;
    OneThreadSynchronizationContext::Instance().Post([target] { target->owner->Deliver(*target); });
}

void TcpSocket::Deliver(Record& record) {
    // Cleared before the callback, so that the listener can start the next wait on this record
    // from inside it.
    record.pending = false;
    if (listener != nullptr) listener->OnSocketCompleted(record.LastOperation, record.SocketError);
    // Lowered only after the callback: if the listener releases the socket there, Release still
    // sees a count of at least 1 and leaves the deletion to this line.
    if (--outstanding == 0 && !socket) delete this;
}

// Uses the same record as WaitWritable, which therefore does nothing until the connect has been
// delivered. There is no pending check here, so the caller must not have a connect or write wait
// outstanding.
void TcpSocket::StartConnect(const IPEndPoint& remote) {
    Begin(outArgs, SocketAsyncOperation::Connect);
    Record* record = &outArgs;
    socket->async_connect(ToAsio(remote),
                          asio::bind_allocator(HandlerAllocator<char>(outArgs.memory),
                                               [record](const asio::error_code& ec) { Complete(*record, ec); }));
}

void TcpSocket::WaitReadable() {
    // One wait per direction: a repeated call is covered by the completion already on its way.
    if (innArgs.pending) return;
    Begin(innArgs, SocketAsyncOperation::Receive);
    Record* record = &innArgs;
    socket->async_wait(asio::ip::tcp::socket::wait_read,
                       asio::bind_allocator(HandlerAllocator<char>(innArgs.memory),
                                            [record](const asio::error_code& ec) { Complete(*record, ec); }));
}

void TcpSocket::WaitWritable() {
    if (outArgs.pending) return;
    Begin(outArgs, SocketAsyncOperation::Send);
    Record* record = &outArgs;
    socket->async_wait(asio::ip::tcp::socket::wait_write,
                       asio::bind_allocator(HandlerAllocator<char>(outArgs.memory),
                                            [record](const asio::error_code& ec) { Complete(*record, ec); }));
}

IoResult TcpSocket::ReadSome(std::span<uint8_t> into) {
    IoResult result;
    asio::error_code ec;
    result.bytes = socket->read_some(asio::buffer(into.data(), into.size()), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
        result.wouldBlock = true;
    } else if (ec == asio::error::eof) {
        result.closed = true;
    } else if (ec) {
        result.error = ec.value();
    } else if (result.bytes == 0 && !into.empty()) {
        // Zero bytes mean the end of the stream only if there was room to read into; an empty span
        // leaves closed false.
        result.closed = true;
    }
    return result;
}

IoResult TcpSocket::WriteSome(std::span<const uint8_t> bytes) {
    std::span<const uint8_t> one[1] = {bytes};
    return WriteSome(std::span<const std::span<const uint8_t>>(one));
}

IoResult TcpSocket::WriteSome(std::span<const std::span<const uint8_t>> pieces) {
    std::array<asio::const_buffer, kMaxGather> buffers;
    // Pieces past kMaxGather are left out, and the socket may take fewer bytes still, so the
    // caller must go on from result.bytes.
    size_t count = std::min(pieces.size(), kMaxGather);
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        buffers[i] = asio::buffer(pieces[i].data(), pieces[i].size());
        total += pieces[i].size();
    }
    IoResult result;
    asio::error_code ec;
    result.bytes = socket->write_some(std::span<const asio::const_buffer>(buffers.data(), count), ec);
    const bool empty = total == 0;
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
        result.wouldBlock = true;
    } else if (ec == asio::error::eof || ec == asio::error::broken_pipe) {
        result.closed = true;
    } else if (ec) {
        result.error = ec.value();
    } else if (result.bytes == 0 && !empty) {
        result.closed = true;
    }
    return result;
}

std::optional<IPEndPoint> TcpSocket::RemoteEndPoint() const {
    asio::error_code ec;
    auto end = socket->remote_endpoint(ec);
    if (ec) return std::nullopt;
    return FromAsio(end);
}

// Closing aborts the outstanding operations, but their handlers still run and use the records.
// With one read wait pending, outstanding is 1: the object survives this call, and Deliver brings
// the count to 0 and deletes it, with no listener left to call. Call this on the thread that runs
// the posted completions, since both sides decide on deletion from the same state.
void TcpSocket::Release() {
    listener = nullptr;
    if (socket) {
        asio::error_code ignored;
        socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket->close(ignored);
        socket.reset();
    }
    if (outstanding == 0) delete this;
}

void TcpAcceptorReleaser::operator()(TcpAcceptor* acceptor) const { acceptor->Release(); }

TcpAcceptor::TcpAcceptor(asio::io_context& c, TcpAcceptorListener& l) : context(c), listener(&l) {}

TcpAcceptorHandle TcpAcceptor::Listen(asio::io_context& context, const IPEndPoint& local,
                                      TcpAcceptorListener& listener, int& error) {
    TcpAcceptorHandle handle(new TcpAcceptor(context, listener));
    asio::error_code ec;
    handle->acceptor.emplace(context);
    const auto end = ToAsio(local);
    handle->acceptor->open(end.protocol(), ec);
    // Has to come before bind, which is where address reuse is decided.
    if (!ec) handle->acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) handle->acceptor->bind(end, ec);
    if (!ec) handle->acceptor->listen(1000, ec);
    error = ec.value();
    // The handle's destructor releases the half-built acceptor, so a failed step leaves nothing
    // open.
    if (ec) return nullptr;
    return handle;
}

void TcpAcceptor::StartAccept() {
    if (pending || !acceptor) return;
    // Replaces the previous socket, so a listener must move an accepted one out before it asks for
    // the next.
    acceptSocket.emplace(context);
    pending = true;
    TcpAcceptor* self = this;
    acceptor->async_accept(
        *acceptSocket, asio::bind_allocator(HandlerAllocator<char>(memory), [self](const asio::error_code& ec) {
            self->SocketError = ec.value();
            OneThreadSynchronizationContext::Instance().Post([self] {
                self->pending = false;
                // An empty acceptor means Release ran while this accept was pending and left the
                // deletion to this completion.
                if (!self->acceptor) {
                    delete self;
                    return;
                }
                // Nothing may touch self after this call: pending is already false, so a Release
                // from the listener deletes the object at once.
                if (self->listener != nullptr) self->listener->OnAccepted(self->SocketError, self->acceptSocket);
            });
        }));
}

std::optional<IPEndPoint> TcpAcceptor::LocalEndPoint() const {
    asio::error_code ec;
    if (!acceptor) return std::nullopt;
    auto end = acceptor->local_endpoint(ec);
    if (ec) return std::nullopt;
    return FromAsio(end);
}

// Leaves the closed acceptor in place, so a pending accept is still reported to the listener. Only
// Release silences it.
void TcpAcceptor::Close() {
    if (!acceptor) return;
    asio::error_code ignored;
    acceptor->close(ignored);
}

void TcpAcceptor::Release() {
    listener = nullptr;
    Close();
    acceptor.reset();
    acceptSocket.reset();
    if (!pending) delete this;
}

}  // namespace NXBasic::Net::internal
