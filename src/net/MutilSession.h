// The multi-line gateway session: one TCP line per gateway address, all registered under one client key,
// each game message sent on the best few lines at once, answers kept once by their index.
//
// Lines are ranked (registered first, then recently used, then by mean round trip, then by loss rate) and
// re-sorted at most once a minute unless a recently used line fails. Each line registers after the
// gateway's bind result; the first bind result fixes the client key for every line until the session
// starts over. Long connection (HeartTime > 0): gateway heartbeats per line, failed lines reopen after
// C_ReconnectTime, and the last line going down is reported. Short connection: lines close 8 s after
// their last send and nothing is reported.
//
// A game message that no line brings while later ones wait for it is lost once the gap is older than
// LostMessageTime(): every line is closed, MessageLost (200003) is reported in long-connection mode, and
// the next Send starts over with fresh numbering. Frames dropped for a bad check byte count as losses of
// their line.
//
// Timers read the engine's real-time clock; everything runs on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/MemoryStream.h"
#include "engine/core/Event.h"
#include "net/GatewayMessages.h"
#include "net/IPEndPoint.h"
#include "net/MPInfo.h"
#include "net/Session.h"
#include "net/internal/OrderedDelivery.h"

namespace NXBasic::Net {

class AChannel;
class IMessageDispatch;

class MutilSession final : public Session {
public:
    using AddressInfo = GatewayAddressInfo;

    static constexpr float C_ReconnectTime = 3.0f;
    static constexpr float C_RegisterTime = 3.0f;
    static constexpr float C_ConnectTimeOut = 8.0f;
    static constexpr float C_ShutWaitTime = 1.0f;

    enum class CState {
        Connect = 0,     // at least one line has registered; messages flow
        Disconnect = 1,
        Connecting = 2,  // lines are being opened; messages are queued
        RemoteShut = 3,  // the gateway closed the client; messages are dropped until every line is down
    };

    // Loss statistics of a line; starts at 10 sends so that a fresh line's rate is defined and small.
    class NetLost {
    public:
        int64_t allSendCount = 10;
        int64_t allCloseCount = 0;
        float Rate() const { return static_cast<float>(allCloseCount) / static_cast<float>(allSendCount); }
        void AddSend() { ++allSendCount; }
        void AddLost() { ++allCloseCount; }
        void Reset() {
            allSendCount = 10;
            allCloseCount = 0;
        }
    };

    // Round-trip statistics of a line: the mean of the last 10 samples, in milliseconds.
    class NetSpeed {
    public:
        static constexpr int kSamples = 10;
        int64_t delay = std::numeric_limits<int64_t>::max();
        std::array<int64_t, kSamples> delayArr{};
        int32_t curCount = 0;
        int32_t curIndex = 0;
        int64_t start = 0;
        void Record();
        void End();
        void Reset();
    };

    // One gateway line.
    class Connect {
    public:
        MutilSession* ms = nullptr;
        std::function<void(Connect& line, MPInfo& info)> OnSendCall;
        std::function<void(Connect& line)> OnRegisterCall;
        uint16_t id = 0;
        float heart = 0;
        float heartTimer_rc = std::numeric_limits<float>::max();
        float connectTimer = 0;
        float reconnectTimer = 0;
        NetLost netLost;
        NetSpeed netSpeed;
        AChannel* channel = nullptr;
        std::optional<IPEndPoint> address;  // none when the gateway's address text is not numeric
        std::deque<MPInfo> infoQueue;
        bool registered = false;

        int64_t ChannelId() const;
        bool IsConnect() const { return channel != nullptr; }
        // Closes the channel (gracefully) and forgets it; counts a loss unless the code is RemoteShut,
        // DataParser/TimeOut or -1 (closed by this side); the line may reopen after C_ReconnectTime.
        void Close(int32_t code);

    private:
        friend class MutilSession;
        engine::EventToken readToken;
        engine::EventToken errorToken;
        engine::EventToken dropToken;
    };

    MutilSession(enSocketType type, AService& service, IMessageDispatch& dispatcher, float heartTime);
    ~MutilSession() override;

    bool IsConnect() const override { return mState == CState::Connect; }
    bool LongConnect() const { return HeartTime > 0; }
    CState State() const { return mState; }
    // How long later game messages may wait for a missing one before it counts as lost: HeartTime, or
    // C_ConnectTimeOut for a short connection.
    float LostMessageTime() const;

    // Takes a GatewayAddressInfo; anything else counts as an empty address list. Closes every line; a
    // connected session reopens them through the reconnect timers, a connecting one at once, and one that
    // was shutting down is disconnected.
    void SetAddress(const SessionAddress& address) override;
    void Send(MPInfo info) override;
    void Close() override;
    void OnUpdate() override;
    // Close(), then in long-connection mode OnError(code).
    void CloseAll(int32_t code);

    const std::vector<std::unique_ptr<Connect>>& GetConnects() const { return connects; }
    const ClientConnectKey& KeyRegister() const { return m_nKeyRegister; }
    int32_t CurMaxCount() const { return curMaxCount; }
    uint32_t NextSendIndex() const { return m_nIndexSend; }
    uint32_t NextReceiveIndex() const { return delivery.NextIndex(); }
    // On how many lines the message of this index went out.
    int SentCount(uint32_t index) const;

    // The error code of a gateway close reason: 300002 + r for r < 3, else 300005.
    static int32_t ReasonCode(uint8_t reason);

private:
    void ResetData();
    void CreatChannel(Connect& line);
    void CloseConnect(Connect& line, int32_t code);
    void GoRemoteShut(Connect& line, int32_t code);
    void SendInfoEx(MPInfo info);
    void SendMessageFun(Connect& line, MPInfo& info);
    void OnRegisterFun(Connect& line);
    void SendHeart(Connect& line);
    void ConnectsSort(bool force);
    bool Better(const Connect& a, const Connect& b) const;
    bool InSendRecord(const Connect& line) const;
    std::vector<Connect*> Snapshot() const;

    void OnChannelError(AChannel& channel, int32_t code);
    void OnReadCallback(int64_t channelId, Common::MemoryStream& body);
    void OnGatewayMessage(Connect& line, const MPInfo& info);
    void OnResultBind3(Connect& line, const MPInfo& info);

    float HeartTime;
    IMessageDispatch* messageDispatch;
    CState mState = CState::Disconnect;
    int32_t curMaxCount = 0;
    std::deque<MPInfo> infoQueue;
    std::vector<std::unique_ptr<Connect>> connects;
    std::unordered_map<int64_t, Connect*> connectDic;
    ClientConnectKey m_nKeyRegister;
    uint32_t m_nIndexSend = 1;
    std::unordered_map<uint32_t, int> indexCount;
    std::vector<Connect*> sendRecordList;
    float sortTimer = 0;  // earliest time of the next unforced sort
    internal::OrderedDelivery delivery;
    std::optional<MPInfo> _gatewHeartinfo;
    std::optional<MPInfo> _checkHeartInfo;
};

}  // namespace NXBasic::Net
