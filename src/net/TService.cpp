/*
 * Keeps live channels in a map and works through short lists once per frame. Pending sends and
 * closing channels are listed by id, not pointer, so an id whose channel has gone is dropped at
 * the lookup. Accepting is a chain: an accepted socket becomes a channel, is announced, and then
 * the next accept is requested. Remove disposes and parks a channel, Update frees it, and Dispose
 * uses the same Remove before it stops the worker thread.
 */
#include "net/TService.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/NetworkHelper.h"
#include "net/TChannel.h"
#include "net/internal/IoThread.h"
#include "net/internal/TcpSocket.h"

namespace NXBasic::Net {

using Common::LogHelper;
using Common::XDebug;

class TService::AcceptHandler final : public internal::TcpAcceptorListener {
public:
    explicit AcceptHandler(TService& s) : service(s) {}

    void OnAccepted(int error, std::optional<asio::ip::tcp::socket>& socket) override {
        if (error != 0) {
            XDebug::LogError(engine::Format("accept error {0}", error), LogHelper::Net);
            return;
        }
        if (socket) {
            auto handle = internal::TcpSocket::Adopt(std::move(*socket), nullptr);
            socket.reset();
            auto channel = std::make_unique<TChannel>(service, std::move(handle));
            // Taken before the pointer moves into the map. It stays valid even if a handler
            // removes the channel, because Remove parks the object instead of freeing it.
            TChannel& entered = *channel;
            service.idChannels[entered.Id()] = std::move(channel);
            // An exception from a subscriber ends here, so control still reaches StartAccept and
            // the chain goes on.
            try {
                service.OnAccept(entered);
            } catch (const std::exception& e) {
                XDebug::LogError(e.what(), LogHelper::Net);
            }
        }
        service.StartAccept();
    }

private:
    TService& service;
};

TService::TService() : io(std::make_unique<internal::IoThread>()) {}

TService::TService(const IPEndPoint& local, std::function<void(AChannel&)> handler)
    : io(std::make_unique<internal::IoThread>()), acceptHandler(std::make_unique<AcceptHandler>(*this)) {
    if (handler) AcceptCallback().Add(std::move(handler));
    int error = 0;
    acceptor = internal::TcpAcceptor::Listen(io->Context(), local, *acceptHandler, error);
    if (!acceptor) {
        XDebug::LogError(engine::Format("accept error {0}", error), LogHelper::Net);
        return;
    }
    StartAccept();
}

TService::~TService() { Dispose(); }

asio::io_context& TService::IoContext() { return io->Context(); }

// Does nothing without an acceptor: in client mode, after a failed bind and after Dispose.
void TService::StartAccept() {
    if (acceptor) acceptor->StartAccept();
}

std::optional<IPEndPoint> TService::LocalEndPoint() const {
    return acceptor ? acceptor->LocalEndPoint() : std::nullopt;
}

AChannel* TService::GetChannel(int64_t id) {
    auto it = idChannels.find(id);
    return it == idChannels.end() ? nullptr : it->second.get();
}

// The map owns the channel and the caller gets a plain pointer. A disposed service throws, while a
// bad address in the string overload gives nullptr.
AChannel* TService::ConnectChannel(const IPEndPoint& remote) {
    if (isDisposed) throw std::logic_error("TService is disposed");
    auto channel = std::make_unique<TChannel>(*this, remote);
    TChannel* created = channel.get();
    idChannels[created->Id()] = std::move(channel);
    return created;
}

AChannel* TService::ConnectChannel(std::string_view address) {
    auto end = NetworkHelper::ToIPEndPoint(address);
    if (!end) {
        XDebug::LogError(engine::Format("bad address: {0}", address), LogHelper::Net);
        return nullptr;
    }
    return ConnectChannel(*end);
}

void TService::MarkNeedStartSend(int64_t id) {
    // A channel that sends many bodies in a frame marks itself each time: the last mark is usually its own.
    if (!needStartSendChannel.empty() && needStartSendChannel.back() == id) return;
    // Marks 5, 5, 7, 5 leave {5, 7}: the second is caught by the test of back(), the last by this
    // search.
    if (std::find(needStartSendChannel.begin(), needStartSendChannel.end(), id) == needStartSendChannel.end())
        needStartSendChannel.push_back(id);
}

void TService::WatchClosing(int64_t id) {
    if (std::find(closingChannels.begin(), closingChannels.end(), id) == closingChannels.end())
        closingChannels.push_back(id);
}

void TService::Remove(int64_t id) {
    auto it = idChannels.find(id);
    if (it == idChannels.end() || !it->second) return;
    // Taken out of the map before Dispose, so a nested Remove of the same id finds nothing and
    // returns.
    std::unique_ptr<TChannel> channel = std::move(it->second);
    idChannels.erase(it);
    channel->Dispose();
    removedChannels.push_back(std::move(channel));
}

void TService::Update() {
    removedChannels.clear();
    // Marks made while StartSend runs land in the other vector and wait for the next Update, so
    // the loop does not iterate a vector that grows.
    flushing.swap(needStartSendChannel);
    for (int64_t id : flushing) {
        auto it = idChannels.find(id);
        if (it == idChannels.end() || it->second->IsSending()) continue;
        try {
            it->second->StartSend();
        } catch (const std::exception& e) {
            XDebug::LogError(e.what(), LogHelper::Net);
        }
    }
    flushing.clear();
    DropUndrained();
}

void TService::DropUndrained() {
    if (closingChannels.empty()) return;
    const float now = engine::Time::realtimeSinceStartup();
    std::vector<int64_t> expired;
    // Expired ids are only collected here. Remove disposes a channel, and a WatchClosing call
    // reached from there would change the vector while erase_if is compacting it.
    std::erase_if(closingChannels, [&](int64_t id) {
        auto it = idChannels.find(id);
        if (it == idChannels.end()) return true;
        if (!it->second->DrainExpired(now)) return false;
        expired.push_back(id);
        return true;
    });
    for (int64_t id : expired) {
        auto it = idChannels.find(id);
        if (it == idChannels.end()) continue;
        XDebug::LogErrorFormat(LogHelper::Net, "TChannel close gave up: {0} bytes unsent after {1} s",
                               it->second->PendingSendBytes(), TChannel::CloseDrainTime);
        Remove(id);
    }
}

void TService::Dispose() {
    if (isDisposed) return;
    // Set first, so a nested Dispose returns at once and ConnectChannel throws from here on.
    isDisposed = true;
    std::vector<int64_t> ids;
    ids.reserve(idChannels.size());
    // Remove erases from the map, which would invalidate this loop's iterator, so the ids are
    // copied first.
    for (auto& [id, channel] : idChannels) ids.push_back(id);
    for (int64_t id : ids) Remove(id);
    idChannels.clear();
    if (acceptor) acceptor->Close();
    // Closed sockets complete at once; the worker thread ends once those completions have been posted.
    io->Stop();
    acceptor.reset();
    // The channels parked by Remove live through io->Stop() and are freed here.
    removedChannels.clear();
    needStartSendChannel.clear();
    closingChannels.clear();
}

}  // namespace NXBasic::Net
