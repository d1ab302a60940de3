/*
 * Drives one network session, single or multi-line, and measures how test messages come back. Each
 * message carries a sequence number that an answer must repeat, which is how answers are matched
 * to send times and sorted into new, duplicated and late ones. Run calls Build first, then loops
 * over updating the network, sending when due and printing; the callbacks set in Build fill the
 * errors and counters that the reports and the exit status read. Entry n - 1 of both `sentAt` and
 * `seen` belongs to sequence n, so the two grow together.
 */
#include "netprobe/ProbeRun.h"

#include <iomanip>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>

#include "net/AChannel.h"
#include "net/MessageDispatchCenter.h"
#include "net/MessageError.h"
#include "net/MutilSession.h"
#include "net/NetMgr.h"
#include "net/OneThreadSynchronizationContext.h"
#include "net/SingleSession.h"
#include "net/TService.h"

namespace netprobe {

using namespace NXBasic::Net;

namespace {

// The session, its address, the answer handler and the sends all use this one key.
constexpr enSocketType kType = enSocketType::Game;

std::string ErrorName(int32_t code) {
    switch (code) {
        case 200000: return "RemoteShut";
        case 200001: return "DataParser/TimeOut";
        case 200002: return "HeartTimeOut";
        case 200003: return "MessageLost";
        case 200004: return "SendBufferFull";
        case 300000: return "GatewayClose_RegisterFail3";
        case 300001: return "GatewayClose_RegisterFail2";
        case 300002: return "GatewayClose_ServerClose3";
        case 300003: return "GatewayClose_ServerDisconnect3";
        case 300004: return "GatewayClose_ClientClose3";
        case 300005: return "GatewayClose_OtherException";
        case 300006: return "GatewayClose_RegisterTimeOut";
        default: break;
    }
    // Positive codes below 200000 are taken as the operating system's own error numbers, so their
    // text depends on the platform. Zero and negative codes end up as unknown.
    if (code > 0 && code < 200000) return std::system_category().message(code);
    return "unknown";
}

const char* StateName(MutilSession::CState state) {
    switch (state) {
        case MutilSession::CState::Connect: return "Connect";
        case MutilSession::CState::Disconnect: return "Disconnect";
        case MutilSession::CState::Connecting: return "Connecting";
        case MutilSession::CState::RemoteShut: return "RemoteShut";
    }
    return "?";
}

}  // namespace

ProbeRun::ProbeRun(ProbeOptions o) : options(std::move(o)) {}

// Defined here because deleting the NetMgr behind the unique_ptr needs its complete type.
ProbeRun::~ProbeRun() = default;

// `net` takes ownership of the session and `session` is only a plain pointer to it. The concrete
// type follows `options.single`; Connected and Report cast by the same test, so that option must
// not change after this call.
void ProbeRun::Build() {
    net = std::make_unique<NetMgr>();
    const float heart = static_cast<float>(options.heart);
    if (options.single) {
        auto single = std::make_unique<SingleSession>(kType, *net->m_service, *net->m_messageDispatch, heart);
        session = &net->AddSession(kType, std::move(single));
        net->SetSessionAddress(kType, *options.single);
    } else {
        auto mutil = std::make_unique<MutilSession>(kType, *net->m_service, *net->m_messageDispatch, heart);
        session = &net->AddSession(kType, std::move(mutil));
        GatewayAddressInfo info;
        info.address = options.gateways;
        info.sendCount = options.sendCount;
        net->SetSessionAddress(kType, info);
    }
    // Both callbacks capture `this`, so the object has to stay in place while `net` can call them.
    // Errors are only collected here; Run prints them.
    net->AddSocketErrorCallBack([this](enSocketType, int32_t code) { errors.push_back(code); });
    net->RegisterRequest(options.mainId, options.subId, kType,
                         [this](std::span<const uint8_t> body) { OnAnswer(body); }, "netprobe");
}

// Numbers start at 1, which leaves 0 free to mean a foreign answer. The body must have at least 4
// bytes, since the number is written there unconditionally.
void ProbeRun::SendNext() {
    const uint32_t sequence = static_cast<uint32_t>(sent + 1);
    std::vector<uint8_t> body(static_cast<size_t>(options.size));
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(sequence + i);
    // Overwrites the start of the pattern with the number, lowest byte first. Sequence 258 with 6
    // bytes gives 2, 1, 0, 0, 6, 7.
    for (int i = 0; i < 4; ++i) body[i] = static_cast<uint8_t>(sequence >> (8 * i));
    // Recorded before the send, so an answer handled during that call would already find its
    // entry.
    sentAt.push_back(Clock::now());
    seen.push_back(false);
    ++sent;
    net->SendPacket(body, options.mainId, options.subId, kType);
}

void ProbeRun::OnAnswer(std::span<const uint8_t> body) {
    if (body.size() < 4) return;
    // The top byte is widened before the shift because a value of 128 or more would not fit a
    // signed int; the lower three do.
    const uint32_t sequence = body[0] | (body[1] << 8) | (body[2] << 16) | (static_cast<uint32_t>(body[3]) << 24);
    if (sequence == 0 || sequence > sentAt.size()) return;  // not one of ours
    // A repeated answer is counted apart and leaves the round-trip sum and the order check
    // untouched.
    if (seen[sequence - 1]) {
        ++duplicated;
        return;
    }
    seen[sequence - 1] = true;
    ++received;
    // Answers 1, 3, 2 count one out of order: 2 arrives when the highest is already 3.
    if (sequence < highest) ++outOfOrder;
    highest = std::max(highest, sequence);
    roundTripSum += std::chrono::duration<double, std::milli>(Clock::now() - sentAt[sequence - 1]).count();
}

bool ProbeRun::Connected() const {
    if (options.single) {
        auto* single = static_cast<SingleSession*>(session);
        // A single session without a channel counts as not connected.
        return single->Channel() != nullptr && single->Channel()->IsConnect();
    }
    return session->IsConnect();
}

bool ProbeRun::EverConnected() const { return everConnected; }

void ProbeRun::Report(std::ostream& out, double elapsed) const {
    std::ostringstream line;
    line << std::fixed << std::setprecision(1) << "t=" << elapsed << "s";
    if (options.single) {
        line << " single " << options.single->ToString() << (Connected() ? " connected" : " down");
    } else {
        auto* mutil = static_cast<MutilSession*>(session);
        line << " state=" << StateName(mutil->State());
        for (const auto& c : mutil->GetConnects()) {
            line << " [" << c->id << (c->registered ? " registered" : c->IsConnect() ? " connecting" : " down");
            if (c->netSpeed.curCount > 0) line << " rtt=" << c->netSpeed.delay << "ms";
            // Precision sticks to the stream, so it is set back to one decimal for the next line's
            // delay.
            line << std::setprecision(3) << " loss=" << c->netLost.Rate() << std::setprecision(1) << "]";
        }
    }
    // A message handed to a session that never reached its server was not sent.
    line << " sent=" << (everConnected ? sent : 0);
    if (!everConnected && sent > 0) line << " unsent=" << sent;
    line << " received=" << received << " duplicated=" << duplicated
         << " out-of-order=" << outOfOrder;
    // The mean covers first answers only, and the test avoids dividing by zero.
    if (received > 0) line << std::setprecision(2) << " rtt=" << roundTripSum / static_cast<double>(received) << "ms";
    line << " errors=" << errors.size();
    out << line.str() << '\n';
}

// Returns 0 if a connection was made at some point and, when messages were asked for, at least one
// answer came. Errors alone do not fail the run as long as the session is connected at the end.
int ProbeRun::Run(std::ostream& out) {
    Build();
    auto& context = OneThreadSynchronizationContext::Instance();
    const auto start = Clock::now();
    auto nextReport = start + std::chrono::seconds(1);
    auto nextSend = start;
    size_t errorsShown = 0;
    // A session opens its lines on the first send: with no messages to send, open them with an empty one
    // under an id nobody answers.
    if (options.messages == 0) net->SendPacket(std::span<const uint8_t>(), options.mainId, options.subId, kType);
    while (true) {
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (elapsed >= options.duration) break;
        context.Update();
        net->OnUpdate();
        // Latches: a later disconnect does not clear it, which lets the verdict tell a lost
        // connection from one that never came up.
        everConnected = everConnected || Connected();
        if (sent < options.messages && now >= nextSend) {
            SendNext();
            // Counted from now, not from the missed due time, so a slow pass delays later messages
            // instead of releasing a burst.
            nextSend = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.interval));
        }
        for (; errorsShown < errors.size(); ++errorsShown)
            out << "error " << errors[errorsShown] << " (" << ErrorName(errors[errorsShown]) << ")\n";
        if (now >= nextReport) {
            Report(out, elapsed);
            // Advances from the planned time, so the reports do not drift by the length of each
            // pass.
            nextReport += std::chrono::seconds(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Report(out, options.duration);
    // Continues from the loop's index, so no error is printed twice.
    for (; errorsShown < errors.size(); ++errorsShown)
        out << "error " << errors[errorsShown] << " (" << ErrorName(errors[errorsShown]) << ")\n";

    int status = 0;
    if (!everConnected) {
        out << "no connection: ";
        if (options.single)
            out << options.single->ToString() << " is unreachable";
        else
            out << "no gateway registered a line";
        if (!errors.empty()) out << " (last error " << errors.back() << ", " << ErrorName(errors.back()) << ")";
        if (sent > 0) out << "; none of the " << sent << " messages was sent";
        out << '\n';
        status = 1;
    } else if (!errors.empty() && !Connected()) {
        out << "the session ended in error " << errors.back() << " (" << ErrorName(errors.back()) << ")\n";
        status = 1;
    } else if (options.messages > 0 && received == 0) {
        out << "no answer to any of the " << sent << " messages\n";
        status = 1;
    }
    net->ClearAll();
    // Runs what is still queued on the shared context before the caller can destroy this object.
    context.Update();
    return status;
}

}  // namespace netprobe
