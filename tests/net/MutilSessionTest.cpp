// The multi-line gateway session end to end against test gateways on loopback, with a manual clock.
#include <gtest/gtest.h>

#include "net/peer/GatewayTestServer.h"
#include "engine/core/Time.h"
#include "net/GatewayMessages.h"
#include "net/MessageDispatchCenter.h"
#include "net/MessageError.h"
#include "net/MutilSession.h"
#include "net/NetMgr.h"
#include "net/TService.h"
#include "net/TimeHelper.h"

namespace NXBasic::Net {
namespace {

using Test::GatewayTestServer;
using Test::LogCapture;
using Test::PumpFor;
using Test::PumpUntil;

// Main and sub id of the game message used throughout; requests from the client and answers from
// the gateways share this pair, so one handler and one received list per gateway cover both
// directions.
constexpr int32_t kGameMain = 200;
constexpr int32_t kGameSub = 1;
// Open indexes this table with its line number, so a test can ask for at most three lines.
constexpr uint16_t kGatewayIds[] = {5, 7, 9};

using NetTestBase = Test::NetTest;

// Fixture that owns the gateways, the manager and the clock. Open builds the gateways first,
// because their ports go into the address list, and then the manager. Nothing connects until a
// test calls Send. After that the test alternates between Pump or Settle, which let loopback
// traffic through, and Advance, which moves the timers. Callbacks append to errors and delivered,
// and Open does not clear either one.
class MutilSessionTest : public NetTestBase {
protected:
    using Tweak = std::function<void(int index, GatewayTestServer::Options& options)>;

    // Gateways 5, 7, 9 (as many as asked); gateway i hands out the ids 7001 + i and 9002 + i.
    void Open(float heartTime, int lines, int sendCount, const Tweak& tweak = {}) {
        // Open appends to gateways, so a test that calls it twice must reset net and clear
        // gateways first. Otherwise gateways[0] would still be the server of the previous round.
        MutilSession::AddressInfo info;
        info.sendCount = sendCount;
        for (int i = 0; i < lines; ++i) {
            GatewayTestServer::Options options;
            options.socketGateway3 = 7001 + i;
            options.socketClient = 9002 + i;
            // The tweak runs after the default ids are set and before the server is built, so it
            // can override anything the gateway starts with.
            if (tweak) tweak(i, options);
            gateways.push_back(std::make_unique<GatewayTestServer>(options));
            info.address.emplace_back(kGatewayIds[i], "127.0.0.1", gateways.back()->Port());
        }
        net = std::make_unique<NetMgr>();
        // The manager owns the session; this pointer is only a typed view of it and dangles once
        // net is reset, until the next Open.
        session = static_cast<MutilSession*>(&net->AddSession(
            enSocketType::Game, std::make_unique<MutilSession>(enSocketType::Game, *net->m_service,
                                                               *net->m_messageDispatch, heartTime)));
        net->SetSessionAddress(enSocketType::Game, info);
        net->AddSocketErrorCallBack([this](enSocketType, int32_t code) { errors.push_back(code); });
        net->RegisterRequest(kGameMain, kGameSub, enSocketType::Game,
                             [this](std::span<const uint8_t> body) { delivered.emplace_back(body.begin(), body.end()); });
    }
    void TearDown() override {
        // The client side goes first, so the gateways are still there while the manager and its
        // session are destroyed.
        net.reset();
        gateways.clear();
        NetTestBase::TearDown();
    }

    void Send(uint8_t value) { net->SendPacket(std::vector<uint8_t>{value}, kGameMain, kGameSub, enSocketType::Game); }
    // The result must be asserted: the checks that follow rely on the condition having been
    // reached.
    bool Pump(const std::function<bool()>& done) { return PumpUntil(done, [this] { net->OnUpdate(); }); }
    // Used before checking that something did not happen. A Pump stops as soon as its condition
    // holds, so a surplus copy or a second delivery could still be on its way; the extra updates
    // give it time to show up.
    void Settle() { PumpFor(0.03, [this] { net->OnUpdate(); }); }
    // Makes one jump and runs one update, so a timer that falls due inside the jump is handled
    // before this returns. Tests bracket a limit with two calls, one ending just short of it and
    // one just past it.
    void Advance(double seconds) {
        clock->Advance(seconds);
        net->OnUpdate();
    }
    // Finds a line by gateway id because its position in GetConnects is not fixed: the session
    // ranks the lines. An id that is no longer in the address list throws, which fails the test
    // instead of handing back a wrong line.
    MutilSession::Connect& Line(uint16_t id) {
        for (auto& line : session->GetConnects())
            if (line->id == id) return *line;
        throw std::logic_error("no such line");
    }
    int RegisteredLines() {
        int n = 0;
        for (auto& line : session->GetConnects()) n += line->registered ? 1 : 0;
        return n;
    }
    // Counts copies, not messages: one message sent on two lines adds 2. Servers that a test
    // creates as locals are not included.
    std::size_t GameCopies() {
        std::size_t n = 0;
        for (auto& g : gateways) n += g->Received(kGameMain, kGameSub).size();
        return n;
    }

    // Declared before the gateways and the manager, so it is constructed before them and destroyed
    // after them.
    engine::ScopedClock clock{engine::ClockMode::Manual};
    std::vector<std::unique_ptr<GatewayTestServer>> gateways;
    std::unique_ptr<NetMgr> net;
    MutilSession* session = nullptr;
    std::vector<int32_t> errors;
    std::vector<std::vector<uint8_t>> delivered;
};

TEST_F(MutilSessionTest, EveryLineRegistersWithTheKeyOfTheFirstBind) {
    Open(5.0f, 2, 2);
    LogCapture log;
    Send(1);
    // No update has run yet: Send by itself starts the connection and leaves the message queued.
    EXPECT_EQ(session->State(), MutilSession::CState::Connecting);
    ASSERT_TRUE(Pump([&] { return gateways[0]->Registrations().size() == 1 && gateways[1]->Registrations().size() == 1; }));
    EXPECT_EQ(session->State(), MutilSession::CState::Connect);
    const auto a = gateways[0]->Registrations()[0];
    const auto b = gateways[1]->Registrations()[0];
    EXPECT_EQ(a.nIDGateway3, 5);
    EXPECT_EQ(b.nIDGateway3, 7);
    // The registration carries its own sub id, 302, as index, so it takes no number from the game
    // messages, which start at 1 below.
    EXPECT_EQ(a.nIndex, 302u);
    EXPECT_EQ(b.nIndex, 302u);
    const auto request = gateways[0]->Received(300, 302).at(0);
    EXPECT_NEAR(request.nTime, static_cast<double>(TimeHelper::Now(TimeHelper::S2T)), 5.0);
    // Ten bytes is the size of a serialized ClientConnectKey: two 4-byte ids and one 2-byte id.
    EXPECT_EQ(request.body.size(), 10u);
    // Whichever bind came first fixed both ids for both lines.
    EXPECT_EQ(a.nIDSocketGateway3, b.nIDSocketGateway3);
    EXPECT_EQ(a.nIDSocketClient, b.nIDSocketClient);
    // The two ids must come from the same bind. 7001 with 9002 or 7002 with 9003 passes; a mix
    // such as 7001 with 9003 would mean that the second bind overwrote half of the key.
    EXPECT_TRUE((a.nIDSocketGateway3 == 7001 && a.nIDSocketClient == 9002) ||
                (a.nIDSocketGateway3 == 7002 && a.nIDSocketClient == 9003));
    EXPECT_EQ(session->KeyRegister().nIDSocketGateway3, a.nIDSocketGateway3);
    // The shared key is logged with 0 in third place, while the registrations above carry 5 and 7:
    // the gateway id is filled in per line.
    EXPECT_TRUE(log.Contains("[net]m_nKeyRegister:" + std::to_string(a.nIDSocketGateway3) + "," +
                             std::to_string(a.nIDSocketClient) + ",0"));

    // The queued message went out with index 1 on both lines and came back once.
    ASSERT_TRUE(Pump([&] { return GameCopies() == 2 && !delivered.empty(); }));
    Settle();
    EXPECT_EQ(delivered, std::vector<std::vector<uint8_t>>{{1}});
    EXPECT_EQ(gateways[0]->Received(kGameMain, kGameSub)[0].nIndex, 1u);
    // Game messages carry the time they were sent.
    EXPECT_NEAR(gateways[0]->Received(kGameMain, kGameSub)[0].nTime,
                static_cast<double>(TimeHelper::Now(TimeHelper::S2T)), 5.0);
    EXPECT_EQ(session->SentCount(1), 2);
}

TEST_F(MutilSessionTest, SendCountTwoOfThreeLinesAndALateLineDoesNotResend) {
    // The third gateway binds only when told to, so its line registers after the message went out.
    Open(5.0f, 3, 2, [](int i, GatewayTestServer::Options& o) { o.sendBind = i != 2; });
    Send(1);
    // The third gateway must hold its connection before it is told to bind, or the bind goes to nobody.
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2 && GameCopies() == 2 && gateways[2]->OpenCount() == 1; }));
    // The limit follows the send count of 2, not the three lines that were configured.
    EXPECT_EQ(session->CurMaxCount(), 2);
    // Unregistered lines rank last.
    EXPECT_FALSE(session->GetConnects().back()->registered);
    EXPECT_EQ(session->GetConnects().back()->id, 9);
    // Result 0 accepts the bind, so the third line now goes on to register.
    gateways[2]->SendBind3(0);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 3; }));
    Settle();
    // Message 1 already had its two copies, so the new line gets none; a resend would raise this
    // to 3.
    EXPECT_EQ(GameCopies(), 2u);
    EXPECT_TRUE(gateways[2]->Received(kGameMain, kGameSub).empty());

    for (uint8_t v = 2; v <= 5; ++v) Send(v);
    // Two copies of message 1 plus two each of messages 2 to 5 make 10, while the five answers are
    // delivered once each.
    ASSERT_TRUE(Pump([&] { return GameCopies() == 10 && delivered.size() == 5; }));
    Settle();
    EXPECT_EQ(GameCopies(), 10u);
    for (uint32_t index = 1; index <= 5; ++index) EXPECT_EQ(session->SentCount(index), 2) << index;
    // Every answer came back twice and was delivered once, in order.
    ASSERT_EQ(delivered.size(), 5u);
    for (uint8_t v = 1; v <= 5; ++v) EXPECT_EQ(delivered[v - 1], std::vector<uint8_t>{v});
}

TEST_F(MutilSessionTest, TheSameMessageOnTwoLinesIsDeliveredOnce) {
    // With echo off, the only game messages coming back are those the test sends itself, so their
    // indices are under its control.
    Open(5.0f, 2, 1, [](int, GatewayTestServer::Options& o) { o.echo = false; });
    Send(1);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2; }));
    // Both gateways send index 0. The first copy moves the next expected index to 1, which makes
    // the second one a duplicate whichever line it arrives on.
    for (auto& g : gateways) g->SendMessage(kGameMain, kGameSub, 0, {42});
    ASSERT_TRUE(Pump([&] { return !delivered.empty(); }));
    Settle();
    EXPECT_EQ(delivered, std::vector<std::vector<uint8_t>>{{42}});
    EXPECT_EQ(session->NextReceiveIndex(), 1u);
}

TEST_F(MutilSessionTest, ARefusedBindClosesTheLineWithoutALossAndItReopensLater) {
    // Gateway 7 binds only when told to, after the message has gone out, so nothing but the reconnect
    // timer reopens its line.
    Open(5.0f, 2, 2, [](int i, GatewayTestServer::Options& o) { o.sendBind = i == 0; });
    LogCapture log;
    Send(1);
    // Two copies are allowed, but only gateway 5 has bound, so one goes out. The open count makes
    // sure that gateway 7 has a connection to refuse.
    ASSERT_TRUE(Pump([&] { return session->IsConnect() && GameCopies() == 1 && gateways[1]->OpenCount() == 1; }));
    // Any result here other than 0 stands for a refusal; 8 is recognisable again in the log line.
    gateways[1]->SendBind3(8);
    ASSERT_TRUE(Pump([&] { return !Line(7).IsConnect(); }));
    EXPECT_TRUE(log.Contains("[net]OnSUB_GW_S_ResultBind3:Game,7,8"));
    EXPECT_TRUE(log.Contains("[net]MutilSessionCloseConnect:7,"));
    EXPECT_EQ(Line(7).netLost.allCloseCount, 0);
    EXPECT_TRUE(errors.empty());

    gateways[1]->SetSendBind(true);
    // The jumps end at 2.9 and 3.1 seconds, on either side of the 3 second reconnect time. The
    // accepted count stays at 1 before it and becomes 2 after it.
    Advance(2.9);
    Settle();
    EXPECT_EQ(gateways[1]->AcceptedCount(), 1);
    Advance(0.2);
    ASSERT_TRUE(Pump([&] { return Line(7).registered && gateways[1]->Registrations().size() == 1; }));
    EXPECT_EQ(gateways[1]->AcceptedCount(), 2);
    EXPECT_EQ(gateways[1]->Registrations()[0].nIDSocketGateway3, session->KeyRegister().nIDSocketGateway3);
    // Gateway 7 offers 7002 in its bind, but the key fixed by the first bind stays in force for
    // the reopened line.
    EXPECT_EQ(session->KeyRegister().nIDSocketGateway3, 7001u);
}

TEST_F(MutilSessionTest, ALineClosedByTheGatewayMapsItsReason) {
    struct Case {
        uint8_t reason;
        int32_t code;
    };
    // Each reason gets a session of its own. With a single line, losing it leaves nothing
    // connected, so the mapped code reaches the error callback and the state drops to Disconnect.
    for (const Case c : {Case{1, 300003}, Case{7, 300005}, Case{0, 300002}}) {
        SCOPED_TRACE(c.reason);
        Open(5.0f, 1, 1);
        LogCapture log;
        Send(1);
        ASSERT_TRUE(Pump([&] { return session->IsConnect(); }));
        gateways[0]->SendCloseLine(c.reason);
        ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
        EXPECT_EQ(errors, std::vector<int32_t>{c.code});
        EXPECT_TRUE(log.Contains("[net]OnSUB_GW_S_CloseConnect3:Game,5," + std::to_string(c.code)));
        EXPECT_EQ(Line(5).netLost.allCloseCount, 1);
        EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);
        // Clears the ground for the next Open. Errors must go too, or the next wait for an error
        // would end at once on the old code.
        net.reset();
        gateways.clear();
        errors.clear();
    }
}

TEST_F(MutilSessionTest, RegisterFailuresOfTheFrontAndTheBackGateway) {
    Open(5.0f, 2, 2);
    Send(1);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2; }));

    // The back end refuses one line: that line closes with 300000 and counts a loss.
    LogCapture log;
    gateways[1]->SendRegisterResult3(6);
    ASSERT_TRUE(Pump([&] { return !Line(7).IsConnect(); }));
    EXPECT_TRUE(log.Contains("[net]OnSUB_GW_S_ResultRegister3:Game,7,6"));
    EXPECT_EQ(Line(7).netLost.allCloseCount, 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(session->IsConnect());

    // The front gateway sees another player's channel: everything closes and 300001 is reported, and
    // only then is the crossed channel logged.
    const char* const crossed = "[net]串流到其他玩家的通信通道上了!";
    std::vector<bool> loggedBeforeReport;
    // Samples the log at the moment of the report. The single false expected below proves both the
    // order, report before log entry, and that the callback ran once.
    auto order = net->AddSocketErrorCallBack(
        [&](enSocketType, int32_t) { loggedBeforeReport.push_back(log.Contains(crossed)); });
    gateways[0]->SendRegisterResult2(17);
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::GatewayClose_RegisterFail2)});
    EXPECT_TRUE(log.Contains(crossed));
    EXPECT_EQ(loggedBeforeReport, std::vector<bool>{false});
    // The callback refers to locals of this test, while net lives on until TearDown, so it has to
    // be removed before they go out of scope.
    net->RemoveSocketErrorCallBack(order);
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);
    for (auto& line : session->GetConnects()) EXPECT_FALSE(line->IsConnect());

    // A refused front bind closes everything too and reports RemoteShut.
    errors.clear();
    // From Disconnect, a send reopens both lines at once; the clock has not moved, so no reconnect
    // timer is involved.
    Send(2);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2; }));
    gateways[1]->SendBind2(3);
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::RemoteShut)});
    EXPECT_TRUE(log.Contains("[net]OnSUB_GW_S_ResultBind2:Game,7,3"));
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);
}

TEST_F(MutilSessionTest, HeartbeatsPerLineAndTheirTimeOut) {
    Open(2.0f, 1, 1);
    Send(1);
    ASSERT_TRUE(Pump([&] { return session->IsConnect(); }));
    // Just past the heartbeat time of 2 seconds given to Open, so one heartbeat is due.
    Advance(2.1);
    ASSERT_TRUE(Pump([&] { return gateways[0]->Received(300, 304).size() == 1; }));
    EXPECT_EQ(gateways[0]->Received(300, 304)[0].nIndex, 304u);
    EXPECT_NEAR(gateways[0]->Received(300, 304)[0].nTime,
                static_cast<double>(TimeHelper::Now(TimeHelper::S2T)), 5.0);
    EXPECT_TRUE(gateways[0]->Received(300, 304)[0].body.empty());
    // The maximum float means that no reply is awaited. Without this wait the next jump of 2.1
    // seconds could overrun the deadline of a heartbeat whose answer had not been read yet.
    ASSERT_TRUE(Pump([&] { return Line(5).heartTimer_rc == std::numeric_limits<float>::max(); }));
    Advance(2.1);  // answered: a new heartbeat, no time-out
    ASSERT_TRUE(Pump([&] { return gateways[0]->Received(300, 304).size() == 2; }));
    EXPECT_TRUE(errors.empty());

    gateways[0]->SetAnswerHeartbeats(false);
    // Lets the answer to the second heartbeat be read, so that only the third one stays
    // unanswered.
    Settle();
    Advance(2.1);
    ASSERT_TRUE(Pump([&] { return gateways[0]->Received(300, 304).size() == 3; }));
    // The reply is due 2 seconds after the heartbeat: 1.5 is still within that, 1.5 + 0.7 = 2.2 is
    // past it.
    Advance(1.5);
    EXPECT_TRUE(errors.empty());
    Advance(0.7);
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::HeartTimeOut)});
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);
    EXPECT_EQ(Line(5).netLost.allCloseCount, 1);
}

TEST_F(MutilSessionTest, ShortConnectionLinesCloseWhenIdleWithoutReporting) {
    // A heartbeat time of 0 selects the short connection mode: no heartbeats, and an idle line is
    // closed instead.
    Open(0.0f, 1, 1);
    LogCapture log;
    Send(1);
    ASSERT_TRUE(Pump([&] { return session->IsConnect() && !delivered.empty(); }));
    // Ends at 7.9 seconds, and the next jump at 8.1, around the 8 second idle limit of a line.
    Advance(7.9);
    EXPECT_TRUE(Line(5).IsConnect());
    EXPECT_TRUE(gateways[0]->Received(300, 304).empty());
    Advance(0.2);
    EXPECT_FALSE(Line(5).IsConnect());
    EXPECT_TRUE(log.Contains("[net]MutilSessionCloseConnect:5,"));
    // The idle close has a code of its own, which appears in the log but is not passed to the
    // error callback.
    EXPECT_TRUE(log.Contains(",200001"));
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);
    Advance(5.0);  // no reconnection in this mode
    EXPECT_EQ(gateways[0]->AcceptedCount(), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MutilSessionTest, TheGatewayClosingTheClientShutsEverythingDownAndTheNextSendStartsOver) {
    Open(5.0f, 2, 2);
    Send(1);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2 && GameCopies() == 2; }));
    gateways[0]->SendCloseClient(1);
    ASSERT_TRUE(Pump([&] { return session->State() == MutilSession::CState::RemoteShut && !Line(5).IsConnect(); }));
    EXPECT_TRUE(Line(7).IsConnect());  // registered: closed by its own timer after the grace time
    Send(2);                           // dropped
    // The jumps end at 0.9 and 1.1 seconds, around a grace time of 1 second.
    Advance(0.9);
    EXPECT_TRUE(Line(7).IsConnect());
    Advance(0.2);
    EXPECT_FALSE(Line(7).IsConnect());
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);
    ASSERT_EQ(errors.size(), 1u);
    Settle();
    // Still the two copies of message 1: message 2 was neither sent nor, as the body checked below
    // shows, kept for the next connection.
    EXPECT_EQ(GameCopies(), 2u);

    // Starting over: a fresh key and numbering from 1.
    for (auto& g : gateways) g->ClearReceived();
    Send(3);
    ASSERT_TRUE(Pump([&] { return GameCopies() == 2; }));
    EXPECT_EQ(gateways[0]->Received(kGameMain, kGameSub)[0].nIndex, 1u);
    EXPECT_EQ(gateways[0]->Received(kGameMain, kGameSub)[0].body, std::vector<uint8_t>{3});
}

TEST_F(MutilSessionTest, ProbesAreAnsweredOnlyOnRegisteredLines) {
    Open(5.0f, 2, 2, [](int i, GatewayTestServer::Options& o) { o.sendBind = i == 0; });
    Send(1);
    // Gateway 7 is connected but has not bound, so its line is open without being registered.
    ASSERT_TRUE(Pump([&] { return Line(5).registered && gateways[1]->OpenCount() == 1; }));
    for (auto& g : gateways) g->SendProbe();
    ASSERT_TRUE(Pump([&] { return gateways[0]->Received(0, 1).size() == 1; }));
    Settle();
    EXPECT_TRUE(gateways[1]->Received(0, 1).empty());
    const auto answer = gateways[0]->Received(0, 1)[0];
    // Unlike a heartbeat, which carries a time and index 304, the answer to a probe has both
    // fields at zero.
    EXPECT_EQ(answer.nTime, 0u);
    EXPECT_EQ(answer.nIndex, 0u);
    EXPECT_TRUE(answer.body.empty());
}

TEST_F(MutilSessionTest, AFailedLineReopensAfterTheReconnectTime) {
    Open(5.0f, 2, 2);
    Send(1);
    ASSERT_TRUE(Pump([&] { return gateways[0]->Registrations().size() == 1 && gateways[1]->Registrations().size() == 1; }));
    // Copied before the drop, so that the second registration can be compared with the key as it
    // was then.
    const ClientConnectKey key = session->KeyRegister();
    gateways[1]->DropConnections();
    ASSERT_TRUE(Pump([&] { return !Line(7).IsConnect(); }));
    EXPECT_TRUE(errors.empty());  // another line is still up
    Advance(2.9);
    Settle();
    EXPECT_EQ(gateways[1]->AcceptedCount(), 1);
    Advance(0.2);
    // The registration list keeps the one from before the drop, so the reopened line brings it to
    // 2.
    ASSERT_TRUE(Pump([&] { return Line(7).registered && gateways[1]->Registrations().size() == 2; }));
    EXPECT_EQ(gateways[1]->AcceptedCount(), 2);
    const auto again = gateways[1]->Registrations().back();
    // The line registers again under the session's existing key, not under ids taken from a new
    // bind.
    EXPECT_EQ(again.nIDSocketGateway3, key.nIDSocketGateway3);
    EXPECT_EQ(again.nIDSocketClient, key.nIDSocketClient);
    EXPECT_EQ(again.nIDGateway3, 7);
}

TEST_F(MutilSessionTest, MessagesQueuedWhileConnectingAreDiscardedWhenEveryLineFails) {
    Open(5.0f, 1, 1, [](int, GatewayTestServer::Options& o) { o.sendBind = false; });
    Send(1);
    Send(2);
    ASSERT_TRUE(Pump([&] { return gateways[0]->OpenCount() == 1; }));
    // The connection is open but never bound, so the line fails by time-out. It is the only line,
    // so the failure is reported and ends the session.
    Advance(3.1);  // not registered in time
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::TimeOut)});
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);

    gateways[0]->SetSendBind(true);
    Send(3);
    ASSERT_TRUE(Pump([&] { return GameCopies() == 1; }));
    Settle();
    ASSERT_EQ(GameCopies(), 1u);
    const auto only = gateways[0]->Received(kGameMain, kGameSub)[0];
    // Messages 1 and 2 were dropped with the failed connection. Had they been kept, index 1 would
    // carry body 1 and more than one copy would arrive.
    EXPECT_EQ(only.nIndex, 1u);
    EXPECT_EQ(only.body, std::vector<uint8_t>{3});
}

TEST_F(MutilSessionTest, FramingFaultsOnALineCloseThatLine) {
    Open(5.0f, 2, 2);
    Send(1);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2 && delivered.size() == 1; }));

    // A bad checksum only drops the frame, and counts as a loss of its line.
    LogCapture log;
    gateways[0]->SendRaw(GatewayTestServer::Frame(GatewayTestServer::Body(kGameMain, kGameSub, 0, 1, {9}), true));
    ASSERT_TRUE(Pump([&] { return log.Contains("UnmapperBuffer error"); }));
    EXPECT_TRUE(Line(5).IsConnect());
    EXPECT_EQ(Line(5).netLost.allCloseCount, 1);
    EXPECT_EQ(Line(7).netLost.allCloseCount, 0);

    // A frame of size 3 and a body without a command header close their line with DataParser.
    gateways[0]->SendRaw({1, 0, 3, 0});
    ASSERT_TRUE(Pump([&] { return !Line(5).IsConnect(); }));
    // The frame itself is well formed; only its 3-byte body is too short to hold a command header.
    gateways[1]->SendRaw(GatewayTestServer::Frame({1, 2, 3}));
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::DataParser)});
    EXPECT_TRUE(log.Contains("recv packet size error: 3"));
    EXPECT_EQ(Line(5).netLost.allCloseCount, 1); // the drop; DataParser does not count as a loss
}

// Each message goes out on one line only; the first answer comes back with a bad check byte and is dropped,
// so the answers after it wait for an index that no line will bring.
TEST_F(MutilSessionTest, AnAnswerDroppedOnItsOnlyLineIsReportedAsLostWithinTheBoundAndTheSessionStartsOver) {
    // Each gateway spoils its first answer, because either line may be the one that carries
    // message 1.
    Open(2.0f, 2, 1, [](int, GatewayTestServer::Options& o) { o.spoilAnswers = 1; });
    LogCapture log;
    Send(1);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2 && log.Contains("UnmapperBuffer error"); }));
    // The gateway that has not answered yet would still spoil its first answer, and a second gap
    // would blur the counts below.
    for (auto& g : gateways)
        g->SetSpoilAnswers(0);
    // Summed over both lines, as it is not fixed which of them carried the message.
    int64_t losses = 0;
    for (auto& line : session->GetConnects())
        losses += line->netLost.allCloseCount;
    EXPECT_EQ(losses, 1); // the line that carried the dropped frame

    Send(2);
    Send(3);
    // One copy per message, so three in all. The answers to 2 and 3 arrive intact but are held
    // back behind index 0.
    ASSERT_TRUE(Pump([&] { return GameCopies() == 3; }));
    Settle();
    EXPECT_TRUE(delivered.empty());
    // The jumps end at 1.9 and 2.1 seconds, around a bound of 2 seconds, the same figure as the
    // heartbeat time given to Open.
    Advance(1.9);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(session->IsConnect());
    Advance(0.2);
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::MessageLost)});
    EXPECT_TRUE(log.Contains("[net]MutilSession message lost: Game, index 0 missing, 2 waiting"));
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);

    // Starting over: fresh numbering, and the answers flow again.
    Send(4);
    ASSERT_TRUE(Pump([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered, std::vector<std::vector<uint8_t>>{{4}});
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MutilSessionTest, NewAddressesReopenTheLinesThroughTheReconnectTimers) {
    Open(5.0f, 2, 2);
    Send(1);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2; }));
    GatewayTestServer other;
    MutilSession::AddressInfo info;
    info.sendCount = 1;
    info.address.emplace_back(11, "127.0.0.1", other.Port());
    net->SetSessionAddress(enSocketType::Game, info);
    ASSERT_EQ(session->GetConnects().size(), 1u);
    EXPECT_EQ(session->CurMaxCount(), 1);
    // The old lines are gone and the new one is not open yet, but the session keeps its connected
    // state and reports no error.
    EXPECT_TRUE(session->IsConnect());
    EXPECT_TRUE(errors.empty());
    // Past the 3 second reconnect time, which is what opens the new line here.
    Advance(3.1);
    ASSERT_TRUE(Pump([&] { return Line(11).registered && other.Registrations().size() == 1; }));
    EXPECT_EQ(other.Registrations()[0].nIDGateway3, 11);
    net->CloseSocket(enSocketType::Game);
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);
    // Closing on request is not an error, so the callback stays silent.
    EXPECT_TRUE(errors.empty());
}

TEST_F(MutilSessionTest, NewAddressesWhileConnectingOrShuttingDownDoNotStrandTheSession) {
    // Still connecting: the lines move to the new gateway at once and the queued message goes out there.
    Open(5.0f, 1, 1, [](int, GatewayTestServer::Options& o) { o.sendBind = false; });
    Send(1);
    ASSERT_TRUE(Pump([&] { return gateways[0]->OpenCount() == 1; }));
    GatewayTestServer other;
    MutilSession::AddressInfo info;
    info.sendCount = 1;
    info.address.emplace_back(11, "127.0.0.1", other.Port());
    net->SetSessionAddress(enSocketType::Game, info);
    // No Advance is needed here, in contrast to a change of addresses on a connected session,
    // which waits for the reconnect timer.
    ASSERT_TRUE(Pump([&] { return !delivered.empty(); }));
    EXPECT_EQ(session->State(), MutilSession::CState::Connect);
    EXPECT_EQ(other.Registrations().size(), 1u);
    EXPECT_EQ(other.Received(kGameMain, kGameSub).at(0).body, std::vector<uint8_t>{1});
    EXPECT_TRUE(gateways[0]->Received(kGameMain, kGameSub).empty());

    // Shutting down: with every line gone the session is disconnected, and the next send starts over.
    net.reset();
    gateways.clear();
    delivered.clear();
    Open(5.0f, 2, 2);
    Send(2);
    ASSERT_TRUE(Pump([&] { return RegisteredLines() == 2; }));
    gateways[0]->SendCloseClient(0);
    ASSERT_TRUE(Pump([&] {
        return session->State() == MutilSession::CState::RemoteShut && !Line(5).IsConnect();
    }));
    GatewayTestServer third;
    // Only the address is replaced; the send count of 1 is kept, so the third gateway gets a
    // single copy.
    info.address[0] = GatewayAddress(12, "127.0.0.1", third.Port());
    net->SetSessionAddress(enSocketType::Game, info);
    EXPECT_EQ(session->State(), MutilSession::CState::Disconnect);
    EXPECT_TRUE(errors.empty());
    Send(3);
    ASSERT_TRUE(Pump([&] { return third.Received(kGameMain, kGameSub).size() == 1; }));
    EXPECT_EQ(third.Received(kGameMain, kGameSub)[0].nIndex, 1u);
    EXPECT_EQ(third.Received(kGameMain, kGameSub)[0].body, std::vector<uint8_t>{3});
}

}  // namespace
}  // namespace NXBasic::Net
