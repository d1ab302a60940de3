// The TCP service: owns every TChannel by id, runs their sockets on a worker thread of its own, and
// flushes the channels that have new data once per frame (Update, which NetMgr::OnUpdate calls).
//
// In client mode it only connects. In listening mode it also accepts: each accepted connection becomes an
// Accept channel announced through AcceptCallback. A removed channel is disposed at once and freed at the
// next Update, so that a channel may remove itself from inside its own handlers. Update also removes the
// closing channels whose drain time has passed, with their unsent bytes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "net/AService.h"
#include "net/internal/SocketTypes.h"

namespace asio {
class io_context;
}

namespace NXBasic::Net {

class TChannel;

class TService final : public AService {
public:
    // Client mode.
    TService();
    // Listening mode: accepts on the local end point (port 0 picks a free one); the handler is added to
    // AcceptCallback. When the end point cannot be bound, the error is logged and nothing is accepted.
    TService(const IPEndPoint& local, std::function<void(AChannel&)> acceptHandler);
    ~TService() override;

    AChannel* GetChannel(int64_t id) override;
    AChannel* ConnectChannel(const IPEndPoint& remote) override;
    AChannel* ConnectChannel(std::string_view address) override;
    void Remove(int64_t id) override;
    void Update() override;
    void Dispose() override;

    void MarkNeedStartSend(int64_t id);
    // A channel that waits to drain before it goes; Update removes it when its drain time has passed.
    void WatchClosing(int64_t id);
    std::size_t ChannelCount() const { return idChannels.size(); }
    // The bound end point in listening mode.
    std::optional<IPEndPoint> LocalEndPoint() const;

    asio::io_context& IoContext();

private:
    class AcceptHandler;
    void StartAccept();
    void DropUndrained();

    std::unique_ptr<internal::IoThread> io;
    std::unordered_map<int64_t, std::unique_ptr<TChannel>> idChannels;
    std::vector<std::unique_ptr<TChannel>> removedChannels;
    std::vector<int64_t> needStartSendChannel;
    std::vector<int64_t> flushing;
    std::vector<int64_t> closingChannels;
    std::unique_ptr<AcceptHandler> acceptHandler;
    internal::TcpAcceptorHandle acceptor;
};

}  // namespace NXBasic::Net
