/*
 * Runs a session over one channel that is opened by the first Send and forgotten on close or
 * error. Outgoing messages are numbered and serialized to the channel; incoming bodies are
 * deserialized, put in order by delivery and passed to the dispatcher. OnUpdate must be called
 * regularly, as it alone sends heartbeats and detects lost messages, missing replies and idle
 * connections. A null channel means disconnected, and the other methods test it before they act.
 */
#include "net/SingleSession.h"

#include "engine/core/Time.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/AChannel.h"
#include "net/AService.h"
#include "net/Define.h"
#include "net/IMessageDispatch.h"
#include "net/MessageError.h"
#include "net/NetworkHelper.h"
#include "net/TimeHelper.h"

namespace NXBasic::Net {

using Common::LogHelper;
using Common::XDebug;

namespace {

float Now() { return engine::Time::realtimeSinceStartup(); }

}  // namespace

SingleSession::SingleSession(enSocketType type, AService& service, IMessageDispatch& dispatcher, float heartTime)
    : Session(type, service), HeartTime(heartTime), messageDispatch(&dispatcher) {}

// Detaches the handlers, so a channel still draining its queue cannot call into a destroyed
// session.
SingleSession::~SingleSession() { Close(); }

void SingleSession::SetAddress(const SessionAddress& value) {
    const IPEndPoint* end = std::get_if<IPEndPoint>(&value);
    address = end != nullptr ? std::optional<IPEndPoint>(*end) : std::nullopt;
    Close();
}

void SingleSession::SetAddress(std::string_view text) {
    auto end = NetworkHelper::ToIPEndPoint(text);
    SetAddress(end ? SessionAddress(*end) : SessionAddress());
}

void SingleSession::SetAddress(std::string_view host, std::string_view port) {
    auto end = NetworkHelper::ToIPEndPoint(host, port);
    SetAddress(end ? SessionAddress(*end) : SessionAddress());
}

// Leaves channel null when there is no address or the service gives none; Send then drops the
// message.
void SingleSession::ConnectChannel() {
    if (!address) return;
    channel = Service().ConnectChannel(*address);
    if (channel == nullptr) return;
    // Attached before Start, which can fail at once and report through OnChannelError.
    channel->ErrorCallback().Add(this, &SingleSession::OnChannelError);
    channel->ReadCallback().Add(this, &SingleSession::OnChannelRead);
    // Both directions count afresh on each channel, so leftovers of the previous one must not be
    // matched against new indexes.
    delivery.Reset();
    m_nIndexSend = 1;
    // The maximum float means that no reply is awaited, as the clock never passes it.
    heartTimer_rc = std::numeric_limits<float>::max();
    if (LongConnect()) heartTimer = Now() + HeartTime;
    AChannel* started = channel;
    started->Start();
}

// Only cuts the ties; closing the channel is left to the caller or to the channel itself.
void SingleSession::ForgetChannel() {
    if (channel == nullptr) return;
    channel->ErrorCallback().RemoveAll(this);
    channel->ReadCallback().RemoveAll(this);
    channel = nullptr;
}

void SingleSession::Send(MPInfo info) {
    if (channel == nullptr) ConnectChannel();
    // Tested again because connecting may have failed, even inside Start. A message dropped here
    // uses up no index.
    if (channel == nullptr) return;
    // Every send moves the idle deadline: one at 100 s keeps the channel until 110 s.
    if (!LongConnect()) connectTimer = Now() + kShortConnectIdle;
    info.nIndex = m_nIndexSend++;
    channel->Send(messagePacker.SerializeTo(info));
}

void SingleSession::Close() {
    if (channel == nullptr) return;
    // The member is cleared first, so nothing the channel does while closing comes back as an
    // error of this session.
    AChannel* closing = channel;
    ForgetChannel();
    closing->Close();
}

void SingleSession::SendHeart(float now) {
    if (!_heartinfo) {
        _heartinfo.emplace();
        _heartinfo->mainId = PlatformMessage::MDM_CS_Platform;
        _heartinfo->subId = PlatformMessage::SUB_CS_C_HeartLogic;
    }
    _heartinfo->nTime = static_cast<uint32_t>(TimeHelper::Now(TimeHelper::S2T));
    // Heartbeats stay outside the sequence that starts at 1 and leave m_nIndexSend untouched.
    _heartinfo->nIndex = 0;
    heartTimer = now + HeartTime;
    channel->Send(messagePacker.SerializeTo(*_heartinfo));
    // With HeartTime 5 and a beat at 20 s, the reply deadline and the next beat both fall at 25 s.
    heartTimer_rc = now + HeartTime;
}

float SingleSession::LostMessageTime() const {
    return LongConnect() ? HeartTime : kShortConnectIdle;
}

void SingleSession::OnUpdate() {
    if (channel == nullptr) return;
    const float now = Now();
    const std::optional<float> gapSince = delivery.GapSince();
    if (gapSince && now - *gapSince > LostMessageTime()) {
        // Later messages have waited too long for a missing one: it is lost, and only a new channel, with
        // the numbering started again, can go on.
        XDebug::LogErrorFormat(LogHelper::Net,
                               "SingleSession message lost: {0}, index {1} missing, {2} waiting",
                               SocketTypeName(ScocketType()), delivery.NextIndex(), delivery.Waiting());
        // Closing comes before the report, so a handler that calls Send opens a new channel.
        Close();
        heartTimer_rc = std::numeric_limits<float>::max();
        if (LongConnect()) OnError(ErrorCode(MessageError::MessageLost));
        return;
    }
    if (LongConnect()) {
        // Tested before the next beat is due: SendHeart would push the deadline forward, and a
        // missing reply would never be noticed.
        if (now > heartTimer_rc) {
            // A reply that waits behind a missing message came in time: the message is what was lost.
            const bool waiting = delivery.Waiting() > 0;
            Close();
            heartTimer_rc = std::numeric_limits<float>::max();
            OnError(ErrorCode(waiting ? MessageError::MessageLost : MessageError::HeartTimeOut));
        } else if (now > heartTimer) {
            SendHeart(now);
        }
    } else if (now > connectTimer) {
        Close();
    }
}

void SingleSession::OnChannelError(AChannel& source, int32_t code) {
    // A channel that has already been replaced must not take down the current one.
    if (&source != channel) return;
    ForgetChannel();
    if (LongConnect()) OnError(code);
}

void SingleSession::OnChannelRead(Common::MemoryStream& body) {
    // A failure is raised on the channel and returns through OnChannelError, so the channel is
    // removed as well as reported.
    std::optional<MPInfo> info = messagePacker.DeserializeFrom(body);
    if (!info) {
        // Not even a command header (the packer has logged it): the peer does not speak this protocol.
        if (channel != nullptr) channel->OnError(ErrorCode(MessageError::DataParser));
        return;
    }
    // A body that arrives ahead of a missing index waits in delivery, so a call may dispatch
    // nothing. A heartbeat reply held this way does not disarm the deadline until its turn comes.
    delivery.Receive(std::move(*info), Now(), [this](const MPInfo& message) {
        if (message.mainId == PlatformMessage::MDM_CS_Platform &&
            message.subId == PlatformMessage::SUB_CS_S_HeartLogic)
            heartTimer_rc = std::numeric_limits<float>::max();
        messageDispatch->MessageDispatch(&message, ScocketType());
    });
}

}  // namespace NXBasic::Net
