// A session over one TCP channel to one server.
//
// Long connection (HeartTime > 0): a heartbeat (main 400, sub 1) goes out every HeartTime seconds and
// must be answered within HeartTime, else the channel is closed and HeartTimeOut (200002) reported;
// channel errors are reported too. Short connection (HeartTime <= 0): no heartbeats, the channel closes
// 10 s after the last send and errors are not reported. In both modes the next Send after a close opens a
// new channel, with the message numbering started again.
//
// A message that does not come while later ones wait for it (a frame dropped for its check byte, say) is
// lost once the gap is older than LostMessageTime(): the channel is closed and, in long-connection mode,
// MessageLost (200003) reported, as for a heartbeat time-out.
//
// Timers read the engine's real-time clock; everything runs on the main thread.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "net/IPEndPoint.h"
#include "net/MPInfo.h"
#include "net/Session.h"
#include "net/internal/OrderedDelivery.h"

namespace NXBasic::Net {

class AChannel;
class IMessageDispatch;

class SingleSession final : public Session {
public:
    static constexpr float kShortConnectIdle = 10.0f;

    SingleSession(enSocketType type, AService& service, IMessageDispatch& dispatcher, float heartTime);
    ~SingleSession() override;

    bool IsConnect() const override { return channel != nullptr; }
    bool LongConnect() const { return HeartTime > 0; }
    // How long later messages may wait for a missing one: HeartTime, or the idle time of a short connection.
    float LostMessageTime() const;
    float GetHeartTime() const { return HeartTime; }

    // Takes an IPEndPoint; anything else counts as no address. Closes the current channel, if any.
    void SetAddress(const SessionAddress& address) override;
    // "host:port" (split at the last colon), or host and port text; unparsable text counts as no address.
    void SetAddress(std::string_view address);
    void SetAddress(std::string_view host, std::string_view port);
    const std::optional<IPEndPoint>& Address() const { return address; }

    void Send(MPInfo info) override;
    void Close() override;
    void OnUpdate() override;

    AChannel* Channel() const { return channel; }
    uint32_t NextSendIndex() const { return m_nIndexSend; }
    uint32_t NextReceiveIndex() const { return delivery.NextIndex(); }

private:
    void ConnectChannel();
    void ForgetChannel();
    void OnChannelError(AChannel& source, int32_t code);
    void OnChannelRead(Common::MemoryStream& body);
    void SendHeart(float now);

    AChannel* channel = nullptr;
    float HeartTime;
    std::optional<IPEndPoint> address;
    IMessageDispatch* messageDispatch;
    float heartTimer = -1.0f;
    float connectTimer = -1.0f;
    float heartTimer_rc = std::numeric_limits<float>::max();
    uint32_t m_nIndexSend = 1;
    internal::OrderedDelivery delivery;
    std::optional<MPInfo> _heartinfo;
};

}  // namespace NXBasic::Net
