// The manager, the dispatcher and the single-line session against the test server in single mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Time.h"
#include "net/GatewayMessages.h"
#include "net/MPInfo.h"
#include "net/MessageDispatchCenter.h"
#include "net/MessageError.h"
#include "net/NetMgr.h"
#include "net/OneThreadSynchronizationContext.h"
#include "net/SingleSession.h"
#include "net/TChannel.h"
#include "net/TService.h"
#include "net/TimeHelper.h"
#include "net/peer/GatewayTestServer.h"

namespace NXBasic::Net {
namespace {

using Test::GatewayTestServer;
using Test::LogCapture;
using Test::PumpFor;
using Test::PumpUntil;

class SessionTest : public Test::NetTest {};

MPInfo Message(int32_t mainId, int32_t subId, uint32_t index, uint64_t received = 0) {
    return MPInfo(std::vector<uint8_t>{static_cast<uint8_t>(index)}, 1, mainId, subId, 0, index, received);
}

TEST_F(SessionTest, DispatcherKeysReplacesAndLogs) {
    EXPECT_EQ(MessageDispatchCenter::Key(300, 401), 30'000'401);
    MessageDispatchCenter center;
    std::vector<std::string> calls;
    center.RegisterRequest(300, 401, enSocketType::Game, [&](std::span<const uint8_t>) { calls.push_back("first"); });
    LogCapture log;
    auto second = center.RegisterRequest(300, 401, enSocketType::Game,
                                         [&](std::span<const uint8_t> body) { calls.push_back("second" + std::to_string(body[0])); },
                                         "OnBind");
    EXPECT_TRUE(log.Contains("[net]消息注册了多次回调:300,401,OnBind"));

    MPInfo info = Message(300, 401, 4, 1234);
    center.MessageDispatch(&info, enSocketType::Game);
    EXPECT_EQ(calls, std::vector<std::string>{"second4"});
    EXPECT_EQ(center.LastPacketTimestamp(), 1234);
    EXPECT_TRUE(log.Contains("[net]MessageDispatch(Register): Game: mainID: 300 | subId:401 | index:4"));

    // Another socket type and another key have no handler: only logged.
    center.MessageDispatch(&info, enSocketType::Login);
    MPInfo other = Message(300, 402, 5);
    center.MessageDispatch(&other, enSocketType::Game);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(log.Contains("[net]MessageDispatch(NoRegister): Login: mainID: 300 | subId:401 | index:4"));
    EXPECT_TRUE(log.Contains("[net]MessageDispatch(NoRegister): Game: mainID: 300 | subId:402 | index:5"));

    center.MessageDispatch(nullptr, enSocketType::Game);
    EXPECT_TRUE(log.Contains("[net]MessageDispatch:Game"));

    center.UnRegisterRequest(300, 401, enSocketType::Game, second);
    EXPECT_FALSE(center.HasHandler(300, 401, enSocketType::Game));
    center.MessageDispatch(&info, enSocketType::Game);
    EXPECT_EQ(calls.size(), 1u);
}

// A manager with one single-line session to a test server, driven by a manual clock.
class SingleSessionTest : public SessionTest {
protected:
    void Open(float heartTime, GatewayTestServer::Options options = SingleOptions()) {
        server = std::make_unique<GatewayTestServer>(options);
        net = std::make_unique<NetMgr>();
        net->AddSession(enSocketType::Game, std::make_unique<SingleSession>(enSocketType::Game, *net->m_service,
                                                                            *net->m_messageDispatch, heartTime));
        net->SetSessionAddress(enSocketType::Game, server->EndPoint());
        net->AddSocketErrorCallBack([this](enSocketType type, int32_t code) {
            EXPECT_EQ(type, enSocketType::Game);
            errors.push_back(code);
        });
        net->RegisterRequest(300, 1, enSocketType::Game, [this](std::span<const uint8_t> body) {
            delivered.emplace_back(body.begin(), body.end());
        });
    }
    void TearDown() override {
        net.reset();
        server.reset();
        SessionTest::TearDown();
    }
    static GatewayTestServer::Options SingleOptions() {
        GatewayTestServer::Options options;
        options.mode = GatewayTestServer::Mode::Single;
        return options;
    }
    SingleSession& Session() { return *static_cast<SingleSession*>(net->GetSession(enSocketType::Game)); }
    bool Pump(const std::function<bool()>& done) { return PumpUntil(done, [this] { net->OnUpdate(); }); }
    void Send(uint8_t value) { net->SendPacket(std::vector<uint8_t>{value}, 300, 1, enSocketType::Game); }

    engine::ScopedClock clock{engine::ClockMode::Manual};
    std::unique_ptr<GatewayTestServer> server;
    std::unique_ptr<NetMgr> net;
    std::vector<int32_t> errors;
    std::vector<std::vector<uint8_t>> delivered;
};

TEST_F(SingleSessionTest, NumbersMessagesAndDeliversTheAnswersInOrder) {
    Open(5.0f, [] {
        auto o = SingleOptions();
        o.echo = false;
        return o;
    }());
    LogCapture log;
    Send(1);
    EXPECT_TRUE(log.Contains("[net]SendPacket: Game: mainID: 300 | subId:1"));
    Send(2);
    ASSERT_TRUE(Pump([&] { return server->Received(300, 1).size() == 2; }));
    auto got = server->Received(300, 1);
    EXPECT_EQ(got[0].nIndex, 1u);
    EXPECT_EQ(got[1].nIndex, 2u);
    EXPECT_EQ(got[1].body, std::vector<uint8_t>{2});
    EXPECT_EQ(got[1].nTime, 0u);  // the session leaves the time field as the sender set it

    // 0..3 in order, then 5 before 4: 5 waits for 4; a second 5 is dropped.
    for (uint32_t i = 0; i < 4; ++i) server->SendMessage(300, 1, i, {static_cast<uint8_t>(i)});
    server->SendMessage(300, 1, 5, {5});
    ASSERT_TRUE(Pump([&] { return delivered.size() == 4; }));
    PumpFor(0.02, [&] { net->OnUpdate(); });
    EXPECT_EQ(delivered.size(), 4u);
    server->SendMessage(300, 1, 4, {4});
    server->SendMessage(300, 1, 5, {55});
    server->SendMessage(300, 1, 3, {33});
    ASSERT_TRUE(Pump([&] { return delivered.size() == 6; }));
    PumpFor(0.02, [&] { net->OnUpdate(); });
    ASSERT_EQ(delivered.size(), 6u);
    for (uint8_t i = 0; i < 6; ++i) EXPECT_EQ(delivered[i], std::vector<uint8_t>{i});
    EXPECT_EQ(Session().NextReceiveIndex(), 6u);
}

TEST_F(SingleSessionTest, AHandlerThatThrowsDoesNotStrandTheMessagesBehindIt) {
    Open(5.0f, [] {
        auto o = SingleOptions();
        o.echo = false;
        return o;
    }());
    net->RegisterRequest(300, 2, enSocketType::Game, [](std::span<const uint8_t>) { throw std::runtime_error("bad handler"); });
    Send(1);
    ASSERT_TRUE(Pump([&] { return server->OpenCount() == 1; }));
    LogCapture log;
    server->SendMessage(300, 1, 2, {2});
    server->SendMessage(300, 1, 1, {1});
    server->SendMessage(300, 2, 0, {});
    ASSERT_TRUE(Pump([&] { return delivered.size() == 2; }));
    EXPECT_TRUE(log.Contains("[net]bad handler"));
    EXPECT_TRUE(errors.empty());
}

// A handler that reconnects the session while waiting messages are being delivered: the walk ends with the
// old channel's messages, and the new channel starts its numbering clean.
TEST_F(SingleSessionTest, AHandlerThatReconnectsDuringDeliveryEndsTheWalk) {
    Open(5.0f, [] {
        auto o = SingleOptions();
        o.echo = false;
        return o;
    }());
    net->RegisterRequest(300, 3, enSocketType::Game, [this](std::span<const uint8_t> body) {
        delivered.emplace_back(body.begin(), body.end());
        net->CloseSocket(enSocketType::Game);
        Send(9);
    });
    Send(1);
    ASSERT_TRUE(Pump([&] { return server->OpenCount() == 1; }));
    server->SendMessage(300, 1, 2, {2});
    server->SendMessage(300, 1, 1, {1});
    server->SendMessage(300, 3, 0, {0});
    ASSERT_TRUE(Pump([&] { return server->AcceptedCount() == 2 && server->Received(300, 1).size() == 2; }));
    PumpFor(0.03, [&] { net->OnUpdate(); });
    EXPECT_EQ(delivered, std::vector<std::vector<uint8_t>>{{0}});
    EXPECT_EQ(Session().NextReceiveIndex(), 0u);
    EXPECT_EQ(server->Received(300, 1).back().nIndex, 1u);
    clock->Advance(5.5); // nothing waits on the new channel, so nothing is reported lost
    net->OnUpdate();
    EXPECT_TRUE(errors.empty());
}

TEST_F(SingleSessionTest, HeartbeatsAreAnsweredAndASilentServerTimesOut) {
    Open(2.0f);
    Send(1);
    ASSERT_TRUE(Pump([&] { return delivered.size() == 1; }));  // the echo, index 0

    clock->Advance(2.1);
    net->OnUpdate();
    ASSERT_TRUE(Pump([&] { return server->Received(400, 1).size() == 1; }));
    EXPECT_EQ(server->Received(400, 1)[0].nIndex, 0u);  // outside the message numbering
    EXPECT_NEAR(server->Received(400, 1)[0].nTime,
                static_cast<double>(TimeHelper::Now(TimeHelper::S2T)), 5.0);
    PumpFor(0.03, [&] { net->OnUpdate(); });
    clock->Advance(2.1);  // the reply came: no time-out, a new heartbeat instead
    net->OnUpdate();
    ASSERT_TRUE(Pump([&] { return server->Received(400, 1).size() == 2; }));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Session().IsConnect());

    server->SetAnswerHeartbeats(false);
    PumpFor(0.03, [&] { net->OnUpdate(); });
    clock->Advance(2.1);
    net->OnUpdate();  // heartbeat 3, unanswered
    ASSERT_TRUE(Pump([&] { return server->Received(400, 1).size() == 3; }));
    clock->Advance(1.0);
    net->OnUpdate();
    EXPECT_TRUE(errors.empty());
    clock->Advance(1.2);
    net->OnUpdate();
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::HeartTimeOut)});
    EXPECT_FALSE(Session().IsConnect());
    ASSERT_TRUE(Pump([&] { return server->OpenCount() == 0; }));

    // The next send reconnects and numbers from 1 again.
    Send(9);
    ASSERT_TRUE(Pump([&] { return server->AcceptedCount() == 2 && server->Received(300, 1).size() == 2; }));
    EXPECT_EQ(server->Received(300, 1)[1].nIndex, 1u);
    EXPECT_EQ(Session().NextSendIndex(), 2u);
}

TEST_F(SingleSessionTest, ANewChannelDoesNotInheritThePendingHeartbeatDeadline) {
    Open(2.0f);
    server->SetAnswerHeartbeats(false);
    Send(1);
    ASSERT_TRUE(Pump([&] { return delivered.size() == 1; }));
    clock->Advance(2.1);
    net->OnUpdate();  // heartbeat out, reply due by now + 2
    ASSERT_TRUE(Pump([&] { return server->Received(400, 1).size() == 1; }));
    server->DropConnections();
    ASSERT_TRUE(Pump([&] { return errors.size() == 1; }));

    Send(2);  // a new channel
    ASSERT_TRUE(Pump([&] { return server->AcceptedCount() == 2 && delivered.size() == 2; }));
    clock->Advance(2.1);  // past the old deadline: the new channel sends its own first heartbeat
    net->OnUpdate();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Session().IsConnect());
    ASSERT_TRUE(Pump([&] { return server->Received(400, 1).size() == 2; }));
}

// The server's first answer is dropped for its check byte and the server says nothing more than its
// heartbeat replies, which are numbered after it and so wait behind the gap.
TEST_F(SingleSessionTest, AnAnswerDroppedOnASilentServerIsReportedAsLostAndTheSessionGoesOn) {
    Open(2.0f, [] {
        auto o = SingleOptions();
        o.spoilAnswers = 1;
        return o;
    }());
    LogCapture log;
    Send(1);
    ASSERT_TRUE(Pump([&] { return log.Contains("UnmapperBuffer error"); }));
    clock->Advance(2.1);
    net->OnUpdate(); // heartbeat out; its reply comes half a second later and waits for index 0
    ASSERT_TRUE(Pump([&] { return server->Received(400, 1).size() == 1; }));
    clock->Advance(0.5);
    PumpFor(0.03, [&] { net->OnUpdate(); });
    EXPECT_TRUE(errors.empty());
    clock->Advance(1.6); // past the reply deadline, but the reply is here: the message is what was lost
    net->OnUpdate();
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::MessageLost)});
    EXPECT_TRUE(delivered.empty());

    // A new channel; this time answers follow the dropped one and the gap itself runs out.
    Send(2);
    ASSERT_TRUE(Pump([&] { return delivered.size() == 1; }));
    server->SetSpoilAnswers(1);
    Send(3);
    Send(4);
    ASSERT_TRUE(Pump([&] { return server->Received(300, 1).size() == 4; }));
    PumpFor(0.03, [&] { net->OnUpdate(); });
    clock->Advance(1.9);
    net->OnUpdate();
    EXPECT_EQ(errors.size(), 1u);
    clock->Advance(0.2);
    net->OnUpdate();
    EXPECT_EQ(errors, (std::vector<int32_t>{ErrorCode(MessageError::MessageLost),
                                            ErrorCode(MessageError::MessageLost)}));
    EXPECT_TRUE(log.Contains("[net]SingleSession message lost: Game, index 1 missing, 1 waiting"));
    EXPECT_FALSE(Session().IsConnect());
    Send(5);
    ASSERT_TRUE(Pump([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered.back(), std::vector<uint8_t>{5});
}

TEST_F(SingleSessionTest, ShortConnectionClosesWhenIdleAndStartsAfresh) {
    Open(0.0f);
    Send(1);
    Send(2);
    ASSERT_TRUE(Pump([&] { return delivered.size() == 2; }));
    EXPECT_EQ(Session().NextReceiveIndex(), 2u);
    clock->Advance(9.9);
    net->OnUpdate();
    EXPECT_TRUE(Session().IsConnect());
    EXPECT_TRUE(server->Received(400, 1).empty());  // no heartbeats in this mode
    clock->Advance(0.2);
    net->OnUpdate();
    EXPECT_FALSE(Session().IsConnect());
    ASSERT_TRUE(Pump([&] { return server->OpenCount() == 0; }));
    EXPECT_TRUE(errors.empty());

    Send(3);
    EXPECT_EQ(Session().NextSendIndex(), 2u);
    EXPECT_EQ(Session().NextReceiveIndex(), 0u);
    ASSERT_TRUE(Pump([&] { return delivered.size() == 3; }));
    EXPECT_EQ(server->Received(300, 1).back().nIndex, 1u);
    EXPECT_EQ(server->AcceptedCount(), 2);

    // A dropped connection is not reported in this mode either.
    server->DropConnections();
    ASSERT_TRUE(Pump([&] { return !Session().IsConnect(); }));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SingleSessionTest, ChannelFaultsReachTheManagerInLongConnectionMode) {
    Open(5.0f);
    Send(1);
    ASSERT_TRUE(Pump([&] { return delivered.size() == 1; }));
    server->DropConnections();
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_TRUE(errors[0] == ErrorCode(MessageError::RemoteShut) || errors[0] < 200000) << errors[0];
    EXPECT_FALSE(Session().IsConnect());

    // A body too short for a command header is a protocol fault of the peer: DataParser, channel gone.
    errors.clear();
    Send(2);
    ASSERT_TRUE(Pump([&] { return server->AcceptedCount() == 2 && server->OpenCount() == 1; }));
    LogCapture log;
    server->SendRaw(GatewayTestServer::Frame({1, 2, 3, 4, 5}));
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::DataParser)});
    EXPECT_FALSE(Session().IsConnect());
    EXPECT_EQ(net->m_service->ChannelCount(), 0u);

    // And a frame of size 3.
    errors.clear();
    Send(3);
    ASSERT_TRUE(Pump([&] { return server->AcceptedCount() == 3 && server->OpenCount() == 1; }));
    server->SendRaw({1, 0, 3, 0});
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::DataParser)});
}

long ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A server that accepts and never reads: the kernel's buffers fill, then the channel's own up to its cap,
// and the send past the cap fails the channel. Every new channel meets the same fate, so however much the
// application keeps sending, memory stays bounded and each failure is reported.
TEST_F(SingleSessionTest, ANeverReadingServerFailsTheChannelAtTheSendCapAndMemoryStaysBounded) {
    Open(5.0f, [] {
        auto o = SingleOptions();
        o.read = false;
        return o;
    }());
    const std::vector<uint8_t> message(16 * 1024, 0x5A);
    LogCapture log;
    // Memory is measured from the end of the second failure: by then the pooled buffers have their chunks.
    long residentWarm = 0;
    int64_t queuedWarm = 0;
    int64_t queued = 0;
    int64_t mostPending = 0;
    constexpr int64_t kEnough = 256ll << 20;
    constexpr std::size_t kFailures = 8;
    while (errors.size() < kFailures && queued < kEnough) {
        // Each new channel is connected before the flood, so that the kernel's buffers fill first.
        if (Session().Channel() == nullptr) {
            net->SendPacket(message, 300, 1, enSocketType::Game);
            queued += static_cast<int64_t>(message.size());
        }
        ASSERT_TRUE(Pump([&] { return Session().Channel() != nullptr && Session().Channel()->IsConnect(); }));
        for (int i = 0; i < 64; ++i) {
            net->SendPacket(message, 300, 1, enSocketType::Game);
            queued += static_cast<int64_t>(message.size());
            if (auto* channel = static_cast<TChannel*>(Session().Channel()))
                mostPending = std::max(mostPending, channel->PendingSendBytes());
        }
        OneThreadSynchronizationContext::Instance().Update();
        net->OnUpdate();
        if (errors.size() >= 2 && residentWarm == 0) {
            residentWarm = ResidentBytes();
            queuedWarm = queued;
        }
    }
    EXPECT_EQ(errors, std::vector<int32_t>(kFailures, ErrorCode(MessageError::SendBufferFull)));
    EXPECT_LE(mostPending, TChannel::SendBufferCap);
    EXPECT_GT(mostPending, TChannel::SendBufferCap / 2);
    EXPECT_TRUE(log.Contains("[net]TChannel send buffer full:"));
    EXPECT_GT(queued - queuedWarm, 8 * TChannel::SendBufferCap);
    EXPECT_LT(ResidentBytes() - residentWarm, TChannel::SendBufferCap)
        << queued - queuedWarm << " bytes queued";
    // The server takes each connection on its own thread, possibly after the client has given up on it.
    EXPECT_TRUE(Pump([&] { return server->AcceptedCount() >= static_cast<int>(kFailures); }));
}

TEST_F(SingleSessionTest, ManagerWithoutASessionSendsNothing) {
    Open(5.0f);
    LogCapture log;
    net->SendPacket(std::vector<uint8_t>{1}, 300, 1, enSocketType::Login);
    EXPECT_TRUE(log.Contains("[net]No Conncting:Login"));
    EXPECT_FALSE(net->IsSocketConnect(enSocketType::Login));
    PumpFor(0.02, [&] { net->OnUpdate(); });
    EXPECT_EQ(server->AcceptedCount(), 0);

    // A serializable packet goes out as its bytes.
    ClientConnectKey key(1, 2, 3);
    net->SendPacket(key, 300, 1, enSocketType::Game);
    ASSERT_TRUE(Pump([&] { return server->Received(300, 1).size() == 1; }));
    EXPECT_EQ(server->Received(300, 1)[0].body, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0}));
    EXPECT_TRUE(net->IsSocketConnect(enSocketType::Game));
    net->CloseSocket(enSocketType::Game);
    EXPECT_FALSE(net->IsSocketConnect(enSocketType::Game));
    ASSERT_TRUE(Pump([&] { return server->OpenCount() == 0; }));
}

}  // namespace
}  // namespace NXBasic::Net
