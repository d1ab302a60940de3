// The TCP channel and service against a real peer on loopback, the main-thread hand-off and the helpers.
#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>
#include <thread>

#include "base/MemoryStream.h"
#include "engine/core/Time.h"
#include "net/AChannel.h"
#include "net/IdGenerater.h"
#include "net/MessageError.h"
#include "net/NetworkHelper.h"
#include "net/OneThreadSynchronizationContext.h"
#include "net/TChannel.h"
#include "net/TService.h"
#include "net/TimeHelper.h"
#include "net/peer/GatewayTestServer.h"

namespace NXBasic::Net {
namespace {

using Common::MemoryStream;
using Test::GatewayTestServer;
using Test::LogCapture;
using Test::PumpFor;
using Test::PumpUntil;

// Checks channel behaviour from connect to disposal, plus the context, id, time and address
// helpers. The network tests share one path: a TService makes the channel, handlers are attached,
// Start begins the work, and PumpUntil runs until the awaited effect shows. Handlers go on before
// Start so that no event is missed. Where a test sends, service.Update has to run as well, because
// that is what flushes queued bytes; tests that just receive pump without it.
class ChannelTest : public Test::NetTest {};

// The stream is not rewound after the write. The tests hand it to Send as it stands and expect the
// whole body to go out.
MemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    stream.Write(bytes);
    return stream;
}

// A started channel whose received bodies and errors are recorded.
struct Probe {
    // The handlers capture this and are not removed again, so a probe must stay at its address for
    // as long as its channel can still call them.
    explicit Probe(AChannel& c) : channel(&c) {
        c.ReadCallback().Add([this](MemoryStream& body) {
            // The bytes are copied out of the view because the tests compare bodies after the
            // callback has returned and the stream may have moved on.
            auto view = body.View();
            bodies.emplace_back(view.begin(), view.end());
        });
        c.ErrorCallback().Add([this](AChannel&, int32_t code) { errors.push_back(code); });
        c.ConnectCallback().Add([this](AChannel&) { ++connects; });
    }
    AChannel* channel;
    std::vector<std::vector<uint8_t>> bodies;
    // Codes in order of arrival. The tests take values below 200000 as the socket layer's own,
    // while DataParser is 200001.
    std::vector<int32_t> errors;
    int connects = 0;
};

// With echo off, the probe receives just what a test makes the server send, so bodies can be
// counted exactly.
GatewayTestServer::Options SilentSingle() {
    GatewayTestServer::Options options;
    options.mode = GatewayTestServer::Mode::Single;
    options.echo = false;
    return options;
}

// Post called on the main thread runs its callback before returning. From another thread it queues
// the callback until the main thread calls Update.
TEST_F(ChannelTest, PostRunsAtOnceOnTheMainThreadAndQueuesFromOthers) {
    auto& context = OneThreadSynchronizationContext::Instance();
    std::vector<int> order;
    context.Post([&] { order.push_back(1); });
    EXPECT_EQ(order, std::vector<int>{1});

    std::thread worker([&] {
        context.Post([&] { order.push_back(2); });
        context.Post([&] { throw std::runtime_error("boom"); });
        context.Post([&] { order.push_back(3); });
    });
    // Joining first means all three posts are queued, in order, before the checks. The list still
    // holds just 1, which shows that the worker ran none of them itself.
    worker.join();
    EXPECT_EQ(order, std::vector<int>{1});
    // Update runs 2, then lets the exception out to its caller. The throwing callback must already
    // be off the queue by then, or the second Update would throw again instead of reaching 3.
    EXPECT_THROW(context.Update(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    context.Update();  // what followed the exception is still queued
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ChannelTest, IdsOfOneSecondDifferInTheirCounterOnly) {
    // AppId is shared static state: it is set to 3 so that it can be recognised in the id, and put
    // back to 0 at the end so that later tests don't inherit it.
    IdGenerater::AppId = 3;
    const int64_t a = IdGenerater::GenerateId();
    const int64_t b = IdGenerater::GenerateId();
    // The low 16 bits are the counter and the 32 bits above them the second. If the second changed
    // between a and b, their counters are not compared; b and c, made just after the change,
    // should then share one.
    if ((a >> 16) != (b >> 16)) {  // crossed a second boundary: try once more
        const int64_t c = IdGenerater::GenerateId();
        EXPECT_EQ(b >> 16, c >> 16);
    } else {
        EXPECT_EQ((b & 0xFFFF) - (a & 0xFFFF), 1);
    }
    EXPECT_EQ(IdGenerater::GetAppIdFromId(a), 3);
    const int64_t seconds = (a >> 16) & 0xFFFFFFFF;
    // The id was made slightly before this clock reading, so a difference of up to two seconds is
    // accepted.
    EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(TimeHelper::Now(TimeHelper::S2T)), 2.0);
    IdGenerater::AppId = 0;
}

TEST_F(ChannelTest, TimeHelperCountsSecondsAndMillisecondsFromTheUnixEpoch) {
    // 719,162 days lie between 0001-01-01 and 1970-01-01.
    EXPECT_EQ(TimeHelper::epoch, 719'162LL * 86'400 * TimeHelper::S2T);
    const int64_t seconds = TimeHelper::Now(TimeHelper::S2T);
    const int64_t millis = TimeHelper::ClientNow(TimeHelper::MS2T);
    EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(std::time(nullptr)), 2.0);
    EXPECT_NEAR(static_cast<double>(millis / 1000), static_cast<double>(seconds), 2.0);
}

TEST_F(ChannelTest, NetworkHelperParsesNumericAddressesOnly) {
    struct Case {
        const char* text;
        bool ok;
        uint16_t port;
    };
    // The last colon separates the port, so "::1:8080" is host ::1 with port 8080 even without
    // brackets. Ports run from 0 to 65535. A missing host or port, trailing characters, a sign or
    // a host name makes the parse fail.
    const Case cases[] = {
        {"127.0.0.1:80", true, 80},  {"[::1]:8080", true, 8080},   {"::1:8080", true, 8080},
        {"10.0.0.1:0", true, 0},     {"10.0.0.1:65535", true, 65535}, {"10.0.0.1:65536", false, 0},
        {"localhost:80", false, 0},  {"10.0.0.1", false, 0},        {"10.0.0.1:", false, 0},
        {"10.0.0.1:8x", false, 0},   {":80", false, 0},             {"10.0.0.1:-1", false, 0},
    };
    for (const Case& c : cases) {
        auto end = NetworkHelper::ToIPEndPoint(c.text);
        EXPECT_EQ(end.has_value(), c.ok) << c.text;
        // Rejected texts have no end point to look into, so the port 0 in their rows is a filler
        // that is not compared.
        if (end) {
            EXPECT_EQ(end->port, c.port) << c.text;
        }
    }
    EXPECT_EQ(NetworkHelper::ToIPEndPoint("127.0.0.1:5000")->ToString(), "127.0.0.1:5000");
    // Printing puts the brackets around an IPv6 address, which keeps its own colons apart from the
    // one before the port.
    EXPECT_EQ(NetworkHelper::ToIPEndPoint("[::1]:5000")->ToString(), "[::1]:5000");
}

TEST_F(ChannelTest, SendsFramesThePeerCanReadAndDeliversWhatComesBack) {
    GatewayTestServer::Options options;
    options.mode = GatewayTestServer::Mode::Single;
    GatewayTestServer server(options);
    TService service;
    AChannel* channel = service.ConnectChannel(server.Address());
    ASSERT_NE(channel, nullptr);
    Probe probe(*channel);
    channel->Start();

    // Queued before the connect completes: goes out once connected.
    auto body = GatewayTestServer::Body(300, 7, 11, 1, {1, 2, 3, 250, 0});
    MemoryStream stream = StreamOf(body);
    channel->Send(stream);
    stream.SetLength(0);  // the channel copied it

    // The Update in the pump step is what sends the queued frame; the wait ends when the server's
    // echo has come back.
    ASSERT_TRUE(PumpUntil([&] { return probe.bodies.size() == 1; }, [&] { service.Update(); }));
    EXPECT_EQ(probe.connects, 1);
    EXPECT_TRUE(channel->IsConnect());
    auto got = server.Received(300, 7);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].nTime, 11u);
    EXPECT_EQ(got[0].nIndex, 1u);
    EXPECT_EQ(got[0].body, (std::vector<uint8_t>{1, 2, 3, 250, 0}));
    // The echo carries the server's own index 0.
    EXPECT_EQ(probe.bodies[0], GatewayTestServer::Body(300, 7, 11, 0, {1, 2, 3, 250, 0}));
    EXPECT_TRUE(probe.errors.empty());
}

TEST_F(ChannelTest, FramingFaultsAndBatches) {
    GatewayTestServer server(SilentSingle());
    TService service;
    AChannel* channel = service.ConnectChannel(server.EndPoint());
    Probe probe(*channel);
    channel->Start();
    // Both ends are awaited: the raw bytes below go to connections the server already holds, and
    // the client's connect may finish earlier than that.
    ASSERT_TRUE(PumpUntil([&] { return server.OpenCount() == 1 && channel->IsConnect(); }));

    const auto a = GatewayTestServer::Body(1, 1, 0, 0, {10});
    const auto b = GatewayTestServer::Body(1, 2, 0, 1, {20, 21});
    const auto c = GatewayTestServer::Body(1, 3, 0, 2, std::vector<uint8_t>(300, 7));

    // Two frames in one write come out of one receive.
    auto two = GatewayTestServer::Frame(a);
    auto second = GatewayTestServer::Frame(b);
    two.insert(two.end(), second.begin(), second.end());
    server.SendRaw(two);
    // Waits for the first body but then expects two. If the second frame were left for a later
    // receive, the count here would be 1.
    ASSERT_TRUE(PumpUntil([&] { return !probe.bodies.empty(); }));
    EXPECT_EQ(probe.bodies.size(), 2u);

    // A frame in 7-byte pieces is delivered whole, once.
    server.SendRawSplit(GatewayTestServer::Frame(c), 7);
    ASSERT_TRUE(PumpUntil([&] { return probe.bodies.size() == 3; }));
    EXPECT_EQ(probe.bodies[2], c);

    // A wrong check byte drops that body only and is announced; the good frame behind it, received with
    // it, comes out at once instead of waiting for the peer's next bytes.
    {
        LogCapture log;
        int drops = 0;
        channel->DropCallback().Add([&](AChannel& dropping) {
            EXPECT_EQ(&dropping, channel);
            ++drops;
        });
        // The true asks for a frame with a wrong check byte. Body a is lost and b follows, so the
        // total goes from 3 to 4, not 5.
        auto spoiled = GatewayTestServer::Frame(a, true);
        auto good = GatewayTestServer::Frame(b);
        spoiled.insert(spoiled.end(), good.begin(), good.end());
        server.SendRaw(spoiled);
        ASSERT_TRUE(PumpUntil([&] { return probe.bodies.size() == 4; }));
        EXPECT_TRUE(log.Contains("UnmapperBuffer error"));
        EXPECT_EQ(drops, 1);
        EXPECT_EQ(probe.bodies[3], b);
    }
    // A dropped body is not a channel error: the error callback stays silent and the service keeps
    // the channel.
    EXPECT_TRUE(probe.errors.empty());
    EXPECT_EQ(service.ChannelCount(), 1u);

    // A frame of size 3 cannot be resynchronised: DataParser, and the channel is gone.
    LogCapture log;
    // The size read from these four bytes is 3, less than the 4 bytes that framing alone adds to a
    // body, so no valid frame can have it.
    server.SendRaw({1, 0, 3, 0});
    ASSERT_TRUE(PumpUntil([&] { return !probe.errors.empty(); }));
    EXPECT_EQ(probe.errors, std::vector<int32_t>{ErrorCode(MessageError::DataParser)});
    EXPECT_TRUE(log.Contains("recv packet size error: 3"));
    EXPECT_TRUE(log.Contains("[net]TChanne OnError:200001"));
    EXPECT_EQ(service.ChannelCount(), 0u);
    EXPECT_EQ(service.GetChannel(channel->Id()), nullptr);
}

TEST_F(ChannelTest, ReadHandlerThatThrowsIsReportedAsDataParser) {
    GatewayTestServer server(SilentSingle());
    TService service;
    AChannel* channel = service.ConnectChannel(server.EndPoint());
    std::vector<int32_t> errors;
    // The exception must not escape through the pump. The channel catches it, logs its text,
    // reports the same code as for a malformed frame and leaves the service.
    channel->ReadCallback().Add([](MemoryStream&) { throw std::runtime_error("handler broke"); });
    channel->ErrorCallback().Add([&](AChannel&, int32_t code) { errors.push_back(code); });
    channel->Start();
    // The client's connect can complete before the server has taken the connection, and the server's
    // commands go to the connections it holds: wait for both ends.
    ASSERT_TRUE(PumpUntil([&] { return server.OpenCount() == 1 && channel->IsConnect(); }));
    LogCapture log;
    server.SendMessage(1, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int32_t>{ErrorCode(MessageError::DataParser)});
    EXPECT_TRUE(log.Contains("handler broke"));
    EXPECT_EQ(service.ChannelCount(), 0u);
}

TEST_F(ChannelTest, PeerCloseAndRefusedConnectAreReported) {
    GatewayTestServer server(SilentSingle());
    TService service;
    AChannel* channel = service.ConnectChannel(server.EndPoint());
    Probe probe(*channel);
    channel->Start();
    ASSERT_TRUE(PumpUntil([&] { return server.OpenCount() == 1 && channel->IsConnect(); }));
    server.DropConnections();
    ASSERT_TRUE(PumpUntil([&] { return !probe.errors.empty(); }));
    // An orderly close is RemoteShut; a reset passes the socket layer's code through.
    EXPECT_TRUE(probe.errors[0] == ErrorCode(MessageError::RemoteShut) || probe.errors[0] < 200000);

    // Nothing listens on a port that was just released.
    uint16_t freePort = 0;
    {
        GatewayTestServer gone;
        freePort = gone.Port();
    }
    AChannel* refused = service.ConnectChannel("127.0.0.1:" + std::to_string(freePort));
    Probe refusedProbe(*refused);
    refused->Start();
    ASSERT_TRUE(PumpUntil([&] { return !refusedProbe.errors.empty(); }));
    // A positive code below 200000 comes from the socket layer. A refused connect thus reaches the
    // error callback, and the connect callback must not fire for it.
    EXPECT_GT(refusedProbe.errors[0], 0);
    EXPECT_LT(refusedProbe.errors[0], 200000);
    EXPECT_EQ(refusedProbe.connects, 0);
    EXPECT_EQ(service.ChannelCount(), 0u);

    // Text that does not parse as a numeric address gives a null channel at once, with no error
    // callback to wait for.
    EXPECT_EQ(service.ConnectChannel("nowhere:80"), nullptr);
}

TEST_F(ChannelTest, GracefulCloseSendsWhatIsQueuedThenDisposes) {
    GatewayTestServer server(SilentSingle());
    TService service;
    AChannel* channel = service.ConnectChannel(server.EndPoint());
    channel->Start();
    ASSERT_TRUE(PumpUntil([&] { return channel->IsConnect(); }));

    MemoryStream first = StreamOf(GatewayTestServer::Body(5, 1, 0, 1, std::vector<uint8_t>(10, 1)));
    MemoryStream second = StreamOf(GatewayTestServer::Body(5, 2, 0, 2, {}));
    channel->Send(first);
    // With bytes still queued, Close just marks the channel as closing. It stays in the service
    // until a flush has emptied the queue.
    channel->Close();
    auto* tchannel = static_cast<TChannel*>(channel);
    EXPECT_TRUE(tchannel->IsCloseing());
    EXPECT_FALSE(channel->IsDisposed());
    EXPECT_EQ(service.ChannelCount(), 1u);
    channel->Send(second);  // dropped while closing

    service.Update();  // the flush sends the queued bytes and then removes the channel
    EXPECT_TRUE(channel->IsDisposed());
    EXPECT_EQ(service.ChannelCount(), 0u);
    // Send has two refusals: while closing, the body is dropped silently as above; once disposed,
    // it throws.
    EXPECT_THROW(channel->Send(first), std::logic_error);
    // Waiting for the connection to end as well makes the last check conclusive, since no second
    // message can arrive after that.
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() == 1 && server.OpenCount() == 0; }));
    EXPECT_EQ(server.Received()[0].subId, 1);
    EXPECT_TRUE(server.Received(5, 2).empty());
}

TEST_F(ChannelTest, AGracefulCloseGivesUpOnAPeerThatNeverReadsAfterTheDrainTime) {
    // The manual clock moves only through Advance, so the drain time can be crossed without really
    // waiting for it.
    engine::ScopedClock clock{engine::ClockMode::Manual};
    GatewayTestServer::Options options = SilentSingle();
    options.read = false;
    GatewayTestServer server(options);
    TService service;
    auto* channel = static_cast<TChannel*>(service.ConnectChannel(server.EndPoint()));
    channel->Start();
    ASSERT_TRUE(PumpUntil([&] { return channel->IsConnect(); }));
    // Fill the kernel's buffers until the channel holds bytes of its own, well below its cap.
    MemoryStream body = StreamOf(std::vector<uint8_t>(60000, 7));
    // The condition does the work itself: each round queues another 60,000 bytes and flushes. It
    // holds once Update leaves bytes behind because the kernel takes no more.
    ASSERT_TRUE(PumpUntil([&] {
        channel->Send(body);
        service.Update();
        return channel->PendingSendBytes() > 0;
    }));
    // Staying under half the cap rules out a full send buffer as the reason for the channel's end.
    ASSERT_LT(channel->PendingSendBytes(), TChannel::SendBufferCap / 2);

    LogCapture log;
    channel->Close();
    EXPECT_TRUE(channel->IsCloseing());
    // Half a second short of the limit the channel must survive repeated updates. The next advance
    // of 1.0 puts it half a second past, and the following Update disposes it.
    clock->Advance(TChannel::CloseDrainTime - 0.5);
    PumpFor(0.02, [&] { service.Update(); });
    EXPECT_EQ(service.ChannelCount(), 1u);
    EXPECT_FALSE(channel->IsDisposed());
    clock->Advance(1.0);
    service.Update();
    EXPECT_TRUE(channel->IsDisposed());
    EXPECT_EQ(service.ChannelCount(), 0u);
    EXPECT_TRUE(log.Contains("[net]TChannel close gave up:"));
}

TEST_F(ChannelTest, CloseWithNothingQueuedRemovesAtOnceAndDisposedChannelsRefuseToSend) {
    GatewayTestServer server(SilentSingle());
    TService service;
    AChannel* channel = service.ConnectChannel(server.EndPoint());
    channel->Start();
    ASSERT_TRUE(PumpUntil([&] { return channel->IsConnect(); }));
    LogCapture log;
    // Nothing is queued, so Close disposes the channel within the call and no service.Update is
    // needed.
    channel->Close();
    EXPECT_TRUE(channel->IsDisposed());
    EXPECT_TRUE(log.Contains("[pxx]AChannel Dispose"));
    MemoryStream body = StreamOf({1, 2, 3});
    // Written as try and catch because the message text is checked too, which EXPECT_THROW can't
    // do.
    try {
        channel->Send(body);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TChannel已经被Dispose, 不能发送消息");
    }
    ASSERT_TRUE(PumpUntil([&] { return server.OpenCount() == 0; }));
}

TEST_F(ChannelTest, OversizedBodyIsRefusedAndNothingIsQueued) {
    TService service;
    // The channel is not started, so nothing can leave it and PendingSendBytes shows exactly what
    // Send queued.
    AChannel* channel = service.ConnectChannel(*NetworkHelper::ToIPEndPoint("127.0.0.1:9"));
    MemoryStream big = StreamOf(std::vector<uint8_t>(65532, 1));
    EXPECT_THROW(channel->Send(big), std::length_error);
    EXPECT_EQ(static_cast<TChannel*>(channel)->PendingSendBytes(), 0);
    // Framing adds 4 bytes: 65531 + 4 = 65535, the largest 16-bit value. One byte more would make
    // 65536, which is why 65532 was refused above.
    MemoryStream largest = StreamOf(std::vector<uint8_t>(65531, 1));
    channel->Send(largest);
    EXPECT_EQ(static_cast<TChannel*>(channel)->PendingSendBytes(), 65535);
}

TEST_F(ChannelTest, ListeningServiceAcceptsChannelsThatTalkBothWays) {
    std::vector<std::vector<uint8_t>> serverGot;
    AChannel* accepted = nullptr;
    // Port 0 lets the system choose a free port, which LocalEndPoint then reports. The accept
    // callback attaches its read handler before Start, so the first body can't slip past it.
    TService listener(*NetworkHelper::ToIPEndPoint("127.0.0.1:0"), [&](AChannel& channel) {
        accepted = &channel;
        channel.ReadCallback().Add([&](MemoryStream& body) {
            auto v = body.View();
            serverGot.emplace_back(v.begin(), v.end());
        });
        channel.Start();
    });
    auto local = listener.LocalEndPoint();
    ASSERT_TRUE(local.has_value());
    ASSERT_NE(local->port, 0);

    TService client;
    AChannel* channel = client.ConnectChannel(*local);
    Probe probe(*channel);
    channel->Start();
    MemoryStream hello = StreamOf({1, 2, 3, 4});
    channel->Send(hello);
    // The accepted channel frames with the server's tables, so the two ends understand each other.
    ASSERT_TRUE(PumpUntil([&] { return serverGot.size() == 1; }, [&] {
        client.Update();
        listener.Update();
    }));
    EXPECT_EQ(serverGot[0], (std::vector<uint8_t>{1, 2, 3, 4}));
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->GetChannelType(), ChannelType::Accept);
    EXPECT_TRUE(accepted->IsConnect());
    MemoryStream reply = StreamOf({9, 8});
    accepted->Send(reply);
    ASSERT_TRUE(PumpUntil([&] { return probe.bodies.size() == 1; }, [&] {
        client.Update();
        listener.Update();
    }));
    EXPECT_EQ(probe.bodies[0], (std::vector<uint8_t>{9, 8}));
}

}  // namespace
}  // namespace NXBasic::Net
