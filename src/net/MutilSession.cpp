/*
 * Runs one logical session over several gateway lines at once. SetAddress builds the lines, and
 * the first Send opens them; a line that gets a successful bind reply sends its registration and
 * starts to carry messages. An outgoing message gets one session-wide number and goes out on up to
 * curMaxCount lines, while messages from all lines meet in one delivery object before they are
 * dispatched. OnUpdate has to be called regularly, since heartbeats, timeouts, reconnects and the
 * check for a lost message happen there. When the last line closes, the session is disconnected
 * and the next Send starts it afresh.
 */
#include "net/MutilSession.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/AChannel.h"
#include "net/AService.h"
#include "net/IMessageDispatch.h"
#include "net/MessageError.h"
#include "net/NetworkHelper.h"
#include "net/Packet.h"
#include "net/TimeHelper.h"

namespace NXBasic::Net {

using Common::LogHelper;
using Common::XDebug;

namespace {

constexpr float kSortInterval = 60.0f;
// A time that the clock does not pass, so a comparison with now stays false until a real deadline
// is set.
constexpr float kNoDeadline = std::numeric_limits<float>::max();

float Now() { return engine::Time::realtimeSinceStartup(); }
// Wall-clock seconds for the nTime field of messages; the session's own timers use the time since
// start-up instead.
uint32_t WireNow() { return static_cast<uint32_t>(TimeHelper::Now(TimeHelper::S2T)); }

}  // namespace

// ---- statistics --------------------------------------------------------------------------------------

void MutilSession::NetSpeed::Record() { start = TimeHelper::Now(TimeHelper::MS2T); }

// Keeps the latest kSamples delays in a ring and averages the filled slots. Delays of 40 and 60 ms
// give 50, and a third of 80 gives 60; once the ring is full, a new delay replaces the oldest.
void MutilSession::NetSpeed::End() {
    delayArr[curIndex] = TimeHelper::Now(TimeHelper::MS2T) - start;
    curCount = std::min(curCount + 1, kSamples);
    curIndex = (curIndex + 1) % kSamples;
    int64_t sum = 0;
    for (int i = 0; i < curCount; ++i) sum += delayArr[i];
    delay = sum / curCount;
}

void MutilSession::NetSpeed::Reset() { *this = NetSpeed(); }

// ---- one line ----------------------------------------------------------------------------------------

int64_t MutilSession::Connect::ChannelId() const { return channel != nullptr ? channel->Id() : 0; }

// Takes the line down without touching connectDic or the session state, which are left to the
// caller. The channel pointer is cleared and the callbacks are removed before the channel closes,
// so closing it cannot call back into this session through them.
void MutilSession::Connect::Close(int32_t code) {
    if (channel != nullptr) {
        AChannel* closing = channel;
        channel = nullptr;
        closing->ReadCallback().Remove(readToken);
        closing->ErrorCallback().Remove(errorToken);
        closing->DropCallback().Remove(dropToken);
        closing->Close();
    }
    registered = false;
    // Copies waiting for this line's registration are dropped; other lines may still carry the
    // same messages.
    infoQueue.clear();
    // A close by the gateway, a timeout and the session's own -1 are not counted as losses, so
    // they do not lower the line's rank.
    if (code != ErrorCode(MessageError::RemoteShut) && code != ErrorCode(MessageError::TimeOut) && code != -1)
        netLost.AddLost();
    reconnectTimer = Now() + C_ReconnectTime;
}

// ---- session -----------------------------------------------------------------------------------------

MutilSession::MutilSession(enSocketType type, AService& service, IMessageDispatch& dispatcher, float heartTime)
    : Session(type, service), HeartTime(heartTime), messageDispatch(&dispatcher) {}

MutilSession::~MutilSession() { Close(); }

// Reasons 0, 1 and 2 map onto the consecutive codes 300002, 300003 and 300004; from 3 on the
// result is 300005.
int32_t MutilSession::ReasonCode(uint8_t reason) {
    return reason < 3 ? ErrorCode(MessageError::GatewayClose_ServerClose3) + reason
                      : ErrorCode(MessageError::GatewayClose_OtherException);
}

int MutilSession::SentCount(uint32_t index) const {
    auto it = indexCount.find(index);
    return it == indexCount.end() ? 0 : it->second;
}

// Loops that may close or send on a line walk this copy, because ConnectsSort can reorder connects
// meanwhile. The pointers survive a sort, which moves the owning unique_ptrs and not the lines.
std::vector<MutilSession::Connect*> MutilSession::Snapshot() const {
    std::vector<Connect*> lines;
    lines.reserve(connects.size());
    for (const auto& line : connects) lines.push_back(line.get());
    return lines;
}

// Reuses existing lines by position, adds missing ones and removes the surplus. A value that holds
// no AddressInfo counts as an empty list and removes all lines.
void MutilSession::SetAddress(const SessionAddress& value) {
    static const AddressInfo kNone;
    const AddressInfo* info = std::get_if<AddressInfo>(&value);
    if (info == nullptr) info = &kNone;
    connectDic.clear();
    // Copies per message, between 0 and the number of lines: 5 addresses with sendCount 2 give 2,
    // 2 addresses with sendCount 3 give 2, and a negative sendCount gives 0.
    curMaxCount = static_cast<int32_t>(std::min<std::size_t>(info->address.size(), std::max(info->sendCount, 0)));
    for (std::size_t i = 0; i < info->address.size(); ++i) {
        const GatewayAddress& gateway = info->address[i];
        if (i < connects.size()) {
            if (connects[i]->channel != nullptr) connects[i]->Close(-1);
        } else {
            auto line = std::make_unique<Connect>();
            line->ms = this;
            line->OnSendCall = [this](Connect& l, MPInfo& message) { SendMessageFun(l, message); };
            line->OnRegisterCall = [this](Connect& l) { OnRegisterFun(l); };
            connects.push_back(std::move(line));
        }
        Connect& line = *connects[i];
        line.id = gateway.nID;
        // An address that cannot be converted leaves this empty, and CreatChannel then skips the
        // line.
        line.address = NetworkHelper::ToIPEndPoint(gateway.strAddress, gateway.nPort);
        if (!line.address)
            XDebug::LogErrorFormat(LogHelper::Net, "MutilSession bad gateway address: {0},{1}:{2}", gateway.nID,
                                   gateway.strAddress, gateway.nPort);
        // The figures were measured against the line's former gateway and would distort the
        // ranking of the new one.
        line.netLost.Reset();
        line.netSpeed.Reset();
    }
    while (connects.size() > info->address.size()) {
        Connect* line = connects.back().get();
        // Has to come before pop_back destroys the line, or the record would keep a dangling
        // pointer.
        std::erase(sendRecordList, line);
        if (line->channel != nullptr) line->Close(-1);
        connects.pop_back();
    }
    // Every line is down now. A connected session reopens them through the reconnect timers; a session
    // that is still connecting would wait for a registration that can no longer come, and one that is
    // shutting down for a last close that has already happened.
    if (mState == CState::Connecting) {
        // Messages in the session's infoQueue are kept and go out once one of the new channels
        // registers.
        for (Connect* line : Snapshot())
            if (line->channel == nullptr) CreatChannel(*line);
    } else if (mState == CState::RemoteShut) {
        mState = CState::Disconnect;
        sendRecordList.clear();
    }
}

// Numbering, registration key and send counts start over together. An old count left for index 1
// would make the new message 1 look as if it had already been sent.
void MutilSession::ResetData() {
    delivery.Reset();
    m_nIndexSend = 1;
    m_nKeyRegister.Reset();
    indexCount.clear();
    infoQueue.clear();
}

// Sends at once when connected and queues while connecting. A disconnected session is started by
// the message, and during a remote shutdown the message is dropped.
void MutilSession::Send(MPInfo info) {
    switch (mState) {
        case CState::RemoteShut:
            return;
        case CState::Disconnect:
            ResetData();
            mState = CState::Connecting;
            for (Connect* line : Snapshot())
                if (line->channel == nullptr) CreatChannel(*line);
            // If an error reported while a channel starts has already ended the session, the
            // message is not queued, since the next start would clear the queue anyway.
            if (mState == CState::Connecting) infoQueue.push_back(std::move(info));
            return;
        case CState::Connecting:
            infoQueue.push_back(std::move(info));
            return;
        case CState::Connect:
            SendInfoEx(std::move(info));
            return;
    }
}

// Opens a channel for the line and arms its timers. Without an address, or when the service
// returns no channel, the line stays down.
void MutilSession::CreatChannel(Connect& line) {
    if (!line.address) return;
    AChannel* channel = Service().ConnectChannel(*line.address);
    if (channel == nullptr) return;
    // The callbacks capture the id and not the line, so a late call for a channel already taken
    // out of connectDic finds nothing.
    const int64_t id = channel->Id();
    line.channel = channel;
    line.errorToken = channel->ErrorCallback().Add(this, &MutilSession::OnChannelError);
    line.readToken =
        channel->ReadCallback().Add([this, id](Common::MemoryStream& body) { OnReadCallback(id, body); });
    // A frame dropped for its check byte is a loss of the line, like a close.
    line.dropToken = channel->DropCallback().Add([this, id](AChannel&) {
        auto it = connectDic.find(id);
        if (it != connectDic.end()) it->second->netLost.AddLost();
    });
    // Entered before Start, so that a callback fired during Start can already find its line.
    connectDic[id] = &line;
    const float now = Now();
    // Starts a delay measurement that OnResultBind3 ends, so a line's first sample covers
    // connecting and binding.
    line.netSpeed.Record();
    line.heart = now + HeartTime;
    line.heartTimer_rc = kNoDeadline;
    // Time allowed for registration; OnUpdate closes the line with TimeOut if it is still
    // unregistered after that.
    line.connectTimer = now + C_RegisterTime;
    channel->Start();
}

// Ends the session without reporting it; CloseAll adds the error callback.
void MutilSession::Close() {
    for (const auto& line : connects)
        if (line->channel != nullptr) line->Close(-1);
    connectDic.clear();
    mState = CState::Disconnect;
    sendRecordList.clear();
}

void MutilSession::CloseAll(int32_t code) {
    Close();
    // The state is already Disconnect here, so a handler that sends from the callback begins a new
    // connection.
    if (LongConnect()) OnError(code);
}

// Closes one line and, if it was the last, the session. A line without a channel is ignored, so a
// repeated close does nothing.
void MutilSession::CloseConnect(Connect& line, int32_t code) {
    if (line.channel == nullptr) return;
    // The id must be read before line.Close clears the channel, after which ChannelId returns 0
    // and the entry would stay behind.
    connectDic.erase(line.ChannelId());
    if (XDebug::Active(LogHelper::Net))
        XDebug::LogFormat(LogHelper::Net, "MutilSessionCloseConnect:{0},{1},{2},{3}", line.id, line.netSpeed.delay,
                          line.netLost.Rate(), code);
    line.Close(code);
    if (connectDic.empty()) {
        mState = CState::Disconnect;
        sendRecordList.clear();
        if (LongConnect()) OnError(code);
        return;
    }
    // A line that was carrying messages has gone, so the ranking is redone now and not at the end
    // of the sort interval.
    if (InSendRecord(line)) {
        std::erase(sendRecordList, &line);
        ConnectsSort(true);
    }
}

// Winds the session down after a gateway announced the end. The announcing line and the
// unregistered ones close at once, while other registered lines stay open for C_ShutWaitTime and
// can still deliver messages.
void MutilSession::GoRemoteShut(Connect& line, int32_t code) {
    if (mState == CState::RemoteShut) return;
    // Set first because it makes Send drop new messages and makes OnUpdate apply connectTimer to
    // registered lines too, which ends the wait set below.
    mState = CState::RemoteShut;
    const float now = Now();
    for (Connect* other : Snapshot()) {
        if (other == &line || other->channel == nullptr) continue;
        if (other->registered)
            other->connectTimer = now + C_ShutWaitTime;
        else
            CloseConnect(*other, code);
    }
    if (line.channel != nullptr) CloseConnect(line, code);
}

// Numbers a message and offers it to the lines in ranked order until enough of them have carried
// it.
void MutilSession::SendInfoEx(MPInfo info) {
    // Number and time are set once, before the loop, so the copies on different lines are
    // identical.
    info.nIndex = m_nIndexSend++;
    info.nTime = WireNow();
    ConnectsSort(false);
    for (Connect* line : Snapshot()) {
        // With curMaxCount 2 and four registered lines, the first two send and the loop stops at
        // the third.
        if (SentCount(info.nIndex) >= curMaxCount) break;
        // A failed send can close the last line and end the session in the middle of the loop.
        if (mState != CState::Connect) break;
        // A line that is down is reopened right away, without waiting for its reconnectTimer.
        if (line->channel == nullptr) CreatChannel(*line);
        if (line->registered)
            line->OnSendCall(*line, info);
        else if (line->channel != nullptr)
            line->infoQueue.push_back(info);
    }
}

void MutilSession::SendMessageFun(Connect& line, MPInfo& info) {
    const int count = SentCount(info.nIndex);
    // Checked here as well, because a copy that waited for registration may arrive after other
    // lines have sent the message often enough.
    if (count >= curMaxCount || line.channel == nullptr) return;
    if (!InSendRecord(line)) sendRecordList.push_back(&line);
    line.channel->Send(messagePacker.SerializeTo(info));
    indexCount[info.nIndex] = count + 1;
    line.netLost.AddSend();
    // Each send postpones the idle limit, which OnUpdate applies to registered lines when
    // LongConnect is false.
    line.connectTimer = Now() + C_ConnectTimeOut;
}

// The first line to register makes the session connected; later ones find another state and
// return.
void MutilSession::OnRegisterFun(Connect&) {
    if (mState != CState::Connecting) return;
    mState = CState::Connect;
    std::deque<MPInfo> queued;
    // Swapped out because a failed send can end the session, and a restart then clears infoQueue
    // while this loop is still running.
    queued.swap(infoQueue);
    for (MPInfo& info : queued) SendInfoEx(std::move(info));
}

// The message is built on first use and afterwards just its time changes. Its fixed index keeps
// heartbeats out of the session's numbering, so they leave no gaps there.
void MutilSession::SendHeart(Connect& line) {
    if (!line.registered || line.channel == nullptr) return;
    if (!_gatewHeartinfo) {
        _gatewHeartinfo.emplace();
        _gatewHeartinfo->mainId = GatewayMessage::MDM_GW_GatewayServer;
        _gatewHeartinfo->subId = GatewayMessage::SUB_GW_C_HeartGateway2;
        _gatewHeartinfo->nIndex = GatewayMessage::SUB_GW_C_HeartGateway2;
    }
    _gatewHeartinfo->nTime = WireNow();
    line.channel->Send(messagePacker.SerializeTo(*_gatewHeartinfo));
    line.netLost.AddSend();
    // The gateway's heartbeat reply ends this measurement and yields the round-trip time.
    line.netSpeed.Record();
}

bool MutilSession::InSendRecord(const Connect& line) const {
    return std::find(sendRecordList.begin(), sendRecordList.end(), &line) != sendRecordList.end();
}

// Ranks by registration, then recent use, delay and loss rate. Recent use outweighs speed: of two
// registered lines, one in use at 80 ms stays ahead of an unused one at 30 ms.
bool MutilSession::Better(const Connect& a, const Connect& b) const {
    if (a.registered != b.registered) return a.registered;
    const bool ra = InSendRecord(a);
    const bool rb = InSendRecord(b);
    if (ra != rb) return ra;
    if (a.netSpeed.delay != b.netSpeed.delay) return a.netSpeed.delay < b.netSpeed.delay;
    return a.netLost.Rate() < b.netLost.Rate();
}

// Reorders the lines best first, at most once per kSortInterval unless forced.
void MutilSession::ConnectsSort(bool force) {
    const float now = Now();
    if (!force && now < sortTimer) return;
    sortTimer = now + kSortInterval;
    std::vector<Connect*> recent = sendRecordList;
    std::stable_sort(recent.begin(), recent.end(), [this](Connect* a, Connect* b) { return Better(*a, *b); });
    // Two lines at most keep the advantage of recent use. With delays of 50, 80 and 120 ms on
    // registered lines, the third competes on its figures alone.
    if (recent.size() > 2) recent.resize(2);
    // Stored before connects is sorted, because Better looks the lines up in sendRecordList.
    sendRecordList = std::move(recent);
    std::stable_sort(connects.begin(), connects.end(),
                     [this](const std::unique_ptr<Connect>& a, const std::unique_ptr<Connect>& b) { return Better(*a, *b); });
    // Emptied after the sort, so the next ranking favours just the lines that send from now on.
    sendRecordList.clear();
}

// How long a gap in the received numbers may last before OnUpdate gives the session up.
float MutilSession::LostMessageTime() const {
    return LongConnect() ? HeartTime : C_ConnectTimeOut;
}

// Checks for a lost message first, then handles the timers of each line, going by the session
// state and whether the line is up and registered.
void MutilSession::OnUpdate() {
    if (mState == CState::Disconnect) return;
    const std::optional<float> gapSince = delivery.GapSince();
    if (gapSince && Now() - *gapSince > LostMessageTime()) {
        // No line brought the missing message in time and the gateways will not send it again: the
        // numbering cannot go on, so the session starts over as when its last line has gone.
        XDebug::LogErrorFormat(LogHelper::Net,
                               "MutilSession message lost: {0}, index {1} missing, {2} waiting",
                               SocketTypeName(ScocketType()), delivery.NextIndex(), delivery.Waiting());
        CloseAll(ErrorCode(MessageError::MessageLost));
        return;
    }
    for (Connect* line : Snapshot()) {
        const float now = Now();
        if (line->channel != nullptr) {
            if (LongConnect() && line->registered && mState == CState::Connect) {
                // The reply deadline is tested before the next heartbeat is due. With a HeartTime
                // of 10, a heartbeat sent at 100 and not answered closes the line on the first
                // update after 110 instead of sending another.
                if (now > line->heartTimer_rc) {
                    CloseConnect(*line, ErrorCode(MessageError::HeartTimeOut));
                    line->heartTimer_rc = kNoDeadline;
                } else if (now > line->heart) {
                    SendHeart(*line);
                    line->heart = now + HeartTime;
                    line->heartTimer_rc = now + HeartTime;
                }
            } else if (now > line->connectTimer) {
                // Reached by unregistered lines, by lines of a session that is not a long
                // connection, and by lines left open during a remote shutdown.
                CloseConnect(*line, ErrorCode(MessageError::TimeOut));
            }
        } else if (LongConnect() && mState == CState::Connect && now > line->reconnectTimer) {
            // Lost lines are reopened just while the session is connected through another one; a
            // disconnected session waits for Send.
            CreatChannel(*line);
        }
        // Closing the last line ends the session, and the remaining lines need no more work.
        if (mState == CState::Disconnect) return;
    }
}

// ---- received --------------------------------------------------------------------------------------

void MutilSession::OnChannelError(AChannel& channel, int32_t code) {
    auto it = connectDic.find(channel.Id());
    // An error from a channel that the line no longer uses is ignored, so it cannot close the
    // line's newer channel.
    if (it == connectDic.end() || it->second->channel != &channel) return;
    CloseConnect(*it->second, code);
}

// Sorts incoming messages into three kinds: gateway control, handled here; socket detection,
// answered here; and the rest, which goes through delivery to the dispatcher.
void MutilSession::OnReadCallback(int64_t channelId, Common::MemoryStream& body) {
    auto it = connectDic.find(channelId);
    if (it == connectDic.end()) {
        XDebug::LogError("OnReadCallback No Connect:" + std::to_string(channelId), LogHelper::Net);
        return;
    }
    Connect& line = *it->second;
    std::optional<MPInfo> info = messagePacker.DeserializeFrom(body);
    if (!info) {
        // Not even a command header (the packer has logged it): the gateway does not speak this protocol.
        if (line.channel != nullptr) line.channel->OnError(ErrorCode(MessageError::DataParser));
        return;
    }
    // Control messages return before delivery, so they take no part in the numbering of ordinary
    // messages.
    if (info->mainId == GatewayMessage::MDM_GW_GatewayServer) {
        OnGatewayMessage(line, *info);
        return;
    }
    if (info->mainId == GatewayMessage::MDM_KN_COMMAND) {
        if (info->subId == GatewayMessage::SUB_KN_DETECT_SOCKET && line.channel != nullptr && line.registered) {
            if (!_checkHeartInfo) {
                _checkHeartInfo.emplace();
                _checkHeartInfo->mainId = GatewayMessage::MDM_KN_COMMAND;
                _checkHeartInfo->subId = GatewayMessage::SUB_KN_DETECT_SOCKET;
            }
            // The probe is answered with the same ids and an empty body, on the line that it came
            // from. The reply keeps index 0 and uses no session number.
            line.channel->Send(messagePacker.SerializeTo(*_checkHeartInfo));
        }
        return;
    }
    // All lines feed this one delivery object, since a message may arrive on a different line from
    // the one before it.
    delivery.Receive(std::move(*info), Now(), [this](const MPInfo& message) {
        messageDispatch->MessageDispatch(&message, ScocketType());
    });
}

void MutilSession::OnGatewayMessage(Connect& line, const MPInfo& info) {
    // A gateway record that does not fit its body is a protocol fault of the gateway.
    auto malformed = [&](const char* what) {
        XDebug::LogErrorFormat(LogHelper::Net, "MutilSession bad {0} body:{1}", what, info.dataSize);
        if (line.channel != nullptr) line.channel->OnError(ErrorCode(MessageError::DataParser));
    };
    switch (info.subId) {
        case GatewayMessage::SUB_GW_S_ResultBind3:
            OnResultBind3(line, info);
            return;
        case GatewayMessage::SUB_GW_S_ResultBind2: {
            auto message = Packet::Deserialize<CMD_GW_S_ResultBind2>(info.Body());
            if (!message) return malformed("ResultBind2");
            // Success needs no action here; a failure ends the whole session, whereas a failed
            // ResultBind3 closes one line.
            if (message->eError == GatewayErrorType::GatewayErrorType_Success) return;
            XDebug::LogErrorFormat(LogHelper::Net, "OnSUB_GW_S_ResultBind2:{0},{1},{2}", SocketTypeName(ScocketType()),
                                   line.id, message->eError);
            CloseAll(ErrorCode(MessageError::RemoteShut));
            return;
        }
        case GatewayMessage::SUB_GW_S_ResultRegister3: {
            auto message = Packet::Deserialize<CMD_GW_S_ResultRegister3>(info.Body());
            if (!message) return malformed("ResultRegister3");
            // The line has counted as registered since its request was sent, so success changes
            // nothing and a failure takes that line down.
            if (message->eResult == GatewayErrorType::GatewayErrorType_Success) return;
            XDebug::LogErrorFormat(LogHelper::Net, "OnSUB_GW_S_ResultRegister3:{0},{1},{2}",
                                   SocketTypeName(ScocketType()), line.id, message->eResult);
            CloseConnect(line, ErrorCode(MessageError::GatewayClose_RegisterFail3));
            return;
        }
        case GatewayMessage::SUB_GW_S_ResultRegister2: {
            auto message = Packet::Deserialize<CMD_GW_S_ResultRegister2>(info.Body());
            if (!message) return malformed("ResultRegister2");
            if (message->eResult == GatewayErrorType::GatewayErrorType_Success) return;
            CloseAll(ErrorCode(MessageError::GatewayClose_RegisterFail2));
            if (message->eResult == GatewayErrorType::GatewayErrorType_IPUnsame)
                XDebug::LogError("串流到其他玩家的通信通道上了!", LogHelper::Net);
            return;
        }
        case GatewayMessage::SUB_GW_S_CloseConnect3: {
            auto message = Packet::Deserialize<CMD_GW_S_CloseConnect3>(info.Body());
            if (!message) return malformed("CloseConnect3");
            const int32_t code = ReasonCode(static_cast<uint8_t>(message->eReason));
            XDebug::LogErrorFormat(LogHelper::Net, "OnSUB_GW_S_CloseConnect3:{0},{1},{2}", SocketTypeName(ScocketType()),
                                   line.id, code);
            CloseConnect(line, code);
            return;
        }
        case GatewayMessage::SUB_GW_S_CloseConnect2: {
            auto message = Packet::Deserialize<CMD_GW_S_CloseConnect2>(info.Body());
            if (!message) return malformed("CloseConnect2");
            // This notice concerns the whole session, unlike CloseConnect3, which closes just the
            // line that received it.
            GoRemoteShut(line, ReasonCode(static_cast<uint8_t>(message->eReason)));
            return;
        }
        case GatewayMessage::SUB_GW_S_HeartGateway2:
            line.netSpeed.End();
            // The reply has come, so the deadline is lifted until the next heartbeat sets it
            // again.
            line.heartTimer_rc = kNoDeadline;
            return;
        default:
            return;
    }
}

// Answers a successful bind with a registration and treats the line as registered once that
// request is sent, without waiting for the result.
void MutilSession::OnResultBind3(Connect& line, const MPInfo& info) {
    auto message = Packet::Deserialize<CMD_GW_S_ResultBind3>(info.Body());
    if (!message) {
        XDebug::LogErrorFormat(LogHelper::Net, "MutilSession bad {0} body:{1}", "ResultBind3", info.dataSize);
        if (line.channel != nullptr) line.channel->OnError(ErrorCode(MessageError::DataParser));
        return;
    }
    if (message->eError != GatewayErrorType::GatewayErrorType_Success) {
        XDebug::LogErrorFormat(LogHelper::Net, "OnSUB_GW_S_ResultBind3:{0},{1},{2}", SocketTypeName(ScocketType()),
                               line.id, message->eError);
        CloseConnect(line, ErrorCode(MessageError::RemoteShut));
        return;
    }
    // The first line to bind supplies these two ids, and later lines register with the same ones
    // until ResetData clears them.
    if (m_nKeyRegister.nIDSocketGateway3 == 0) {
        m_nKeyRegister.nIDSocketGateway3 = message->nIDSocketGateway3;
        m_nKeyRegister.nIDSocketClient = message->nIDSocketClient;
        if (XDebug::Active(LogHelper::Net))
            XDebug::LogFormat(LogHelper::Net, "m_nKeyRegister:{0},{1},{2}", m_nKeyRegister.nIDSocketGateway3,
                              m_nKeyRegister.nIDSocketClient, m_nKeyRegister.nIDGateway3);
    }
    // Set for each line, as the registration carries the id of the gateway it is sent to.
    m_nKeyRegister.nIDGateway3 = line.id;
    CMD_GW_C_Register2 request;
    request.nKey = m_nKeyRegister;
    int64_t size = 0;
    std::span<const uint8_t> bytes = request.ByteArray(size);
    // The constructor copies the bytes, so the message does not depend on the request's buffer.
    MPInfo registerInfo(bytes, size, GatewayMessage::MDM_GW_GatewayServer, GatewayMessage::SUB_GW_C_Register2,
                        WireNow(), GatewayMessage::SUB_GW_C_Register2, 0);
    if (line.channel == nullptr) return;
    line.channel->Send(messagePacker.SerializeTo(registerInfo));
    if (line.channel == nullptr) return; // the send failed the channel and closed the line

    line.netSpeed.End();
    // Has to be set before OnRegisterCall, which sends the session's queued messages and would
    // otherwise put them in this line's own queue.
    line.registered = true;
    line.OnRegisterCall(line);
    std::deque<MPInfo> waiting;
    // Swapped out because closing the line during a send clears infoQueue, which would invalidate
    // the loop.
    waiting.swap(line.infoQueue);
    for (MPInfo& queued : waiting) {
        // A failed send closes the line and clears the flag; the copies left over are then dropped
        // with the local queue.
        if (!line.registered) break;
        line.OnSendCall(line, queued);
    }
}

}  // namespace NXBasic::Net
