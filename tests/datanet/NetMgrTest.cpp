/*
 * Tests the transport that posts scrambled bodies to a URL ending in a numeric key and hands each
 * answer to the listener for the key inside that answer. The key is main * 10000 + sub, so main 2
 * and sub 6 give 20006. Send is one-way, while Quest puts a request in a pool that is worked off
 * by NetMgr::OnUpdate, which the tests hook into the frame through ticks_. The server side records
 * requests under a mutex and uses the service's own byte tables to read and answer them.
 */
#include <atomic>
#include <mutex>

#include "DataNetFixture.h"
#include "datanet/NetMgr.h"
#include "datanet/RankRecords.h"
#include "datanet/StatisticsRecords.h"

using namespace Halvard::DataNet;
using namespace datanet_test;

namespace {

class NetMgrTest : public DataNetTest {
protected:
    struct Seen {
        std::string path;
        std::string body; // as the service reads it
    };
    // Records every request; answers with whatever `answer` gives for its path.
    void Serve(std::function<std::string(const std::string& path)> answer = nullptr) {
        // The handler runs on the server's threads, hence the mutex around seen_.
        server_.http().Post(R"(/rank/(\d+))",
                            [this, answer](const httplib::Request& q, httplib::Response& r) {
                                {
                                    std::lock_guard lock(mutex_);
                                    seen_.push_back({q.path, ServiceRead(q.body)});
                                }
                                // Built after the lock is released, so an answer that sleeps holds
                                // up neither other requests nor SeenRequests.
                                if (answer) r.set_content(answer(q.path), "application/octet-stream");
                            });
        server_.Start();
    }
    std::vector<Seen> SeenRequests() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    std::mutex mutex_;
    std::vector<Seen> seen_;
};

TEST_F(NetMgrTest, TheKeyIsAppendedToTheUrlAndTheBodyIsTheScrambledJson) {
    Serve();
    NetMgr net(server_.Url("/rank/"));
    // The lambda refers to the local net, so no frame may run once the test body has ended.
    ticks_.push_back([&] { net.OnUpdate(); });
    PlayerRankDataQuest quest;
    quest.Machine = "0123456789abcdef0123456789abcdef";
    LoginUserInfo login;
    login.IP = "127.0.0.1";
    net.Send(quest);
    net.Send(login);
    // No payload at all, which must reach the service as an empty body rather than as the text
    // null.
    net.Send(2, 8, std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return SeenRequests().size() == 3; }));
    // The server has recorded the requests by now, but the client may still be waiting for their
    // answers. This lets the one-way requests end before net goes away.
    ASSERT_TRUE(RunUntil([&] { return net.webchannel().oneWayInFlight() == 0; }));
    auto seen = SeenRequests();
    // One-way requests may reach the server in any order. The paths have equal length, so sorting
    // them as text also sorts them by key.
    std::sort(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.path < b.path; });
    EXPECT_EQ(seen[0].path, "/rank/10001");
    EXPECT_EQ(seen[0].body, R"({"KindID":8,"TypeID":1,"Machine":null,"IP":"127.0.0.1","PhoneModel":null,)"
                            R"("SystemBuild":null,"TeleOperators":null})");
    EXPECT_EQ(seen[1].path, "/rank/20006");
    EXPECT_EQ(seen[1].body, R"({"KindID":8,"Machine":"0123456789abcdef0123456789abcdef","rankType":1})");
    EXPECT_EQ(seen[2].path, "/rank/20008");
    EXPECT_EQ(seen[2].body, "");
}

TEST_F(NetMgrTest, ScramblingKeepsTheLengthAndTheServiceTablesUndoIt) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    auto sent = NetMgr::HandleSendData(all);
    ASSERT_EQ(sent.size(), all.size());
    int fixed = 0;
    for (int i = 0; i < 256; ++i) {
        // Adds 1 for each byte that the table maps to itself. The expected total of 0 means that
        // no byte value goes out unchanged.
        fixed += sent[i] == all[i];
        EXPECT_EQ(kServiceRecvByteMap[sent[i]], all[i]);
    }
    EXPECT_EQ(fixed, 0);
    EXPECT_TRUE(NetMgr::HandleSendData(std::nullopt).empty());

    // The key travels in four bytes, lowest first: 20006 is 0x4E26, so the bytes are 26 4E 00 00
    // before scrambling. UnmapperBuffer works in place and leaves the key there, so the payload
    // starts at offset 4.
    std::string answer = ServiceAnswer(20006, "{}");
    std::vector<uint8_t> received = Bytes(answer);
    NetMgr::UnmapperBuffer(received);
    EXPECT_EQ(std::string(received.begin() + 4, received.end()), "{}");
}

TEST_F(NetMgrTest, AnswersAreRoutedByTheirOwnKeyAndAFourByteAnswerHasNoPayload) {
    Serve([](const std::string& path) {
        if (path == "/rank/20006") return ServiceAnswer(20007, R"({"CountryID":3})"); // another kind
        if (path == "/rank/20007") return ServiceAnswer(20007, "");
        if (path == "/rank/20008") return ServiceAnswer(39999, "{}"); // nobody listens
        return std::string("ab");                                     // too short for a key
    });
    NetMgr net(server_.Url("/rank/"));
    ticks_.push_back([&] { net.OnUpdate(); });
    std::vector<std::optional<std::string>> got;
    net.RegisterListener(2, 7, [&](std::optional<std::vector<uint8_t>> p) {
        got.push_back(p ? std::optional<std::string>(std::string(p->begin(), p->end())) : std::nullopt);
    });
    // Sub 8 gets a key without a listener and sub 1 gets two bytes, so neither reaches the
    // listener. Sub 6 is answered under key 20007 and sub 7 under the same key without payload,
    // which gives the two entries in got.
    for (uint32_t sub : {8u, 1u, 6u, 7u}) {
        size_t before = net.webchannel().ssPool().size();
        net.Quest(2, sub, std::nullopt);
        // Waits until this request has left the pool before the next is sent, so the order of got
        // follows the order of the loop.
        ASSERT_TRUE(RunUntil([&] { return net.webchannel().ssPool().size() == before; }));
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], R"({"CountryID":3})");
    EXPECT_EQ(got[1], std::nullopt);
    EXPECT_TRUE(log_.HasPart("an answer of 2 bytes holds no key; dropped"));
}

TEST_F(NetMgrTest, AnswersFinishedInOneFrameArriveInSendingOrder) {
    Serve([](const std::string& path) {
        // The first request's answer completes last.
        if (path == "/rank/20006") std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // substr(6) cuts "/rank/" and leaves the requested key as payload. Both answers carry key
        // 20006, so one listener sees both and can tell which request each belongs to.
        return ServiceAnswer(20006, path.substr(6));
    });
    NetMgr net(server_.Url("/rank/"));
    ticks_.push_back([&] { net.OnUpdate(); });
    std::vector<std::string> got;
    net.RegisterListener(2, 6, [&](std::optional<std::vector<uint8_t>> p) {
        got.push_back(p ? std::string(p->begin(), p->end()) : "none");
    });
    net.Quest(2, 6, std::nullopt);
    net.Quest(2, 7, std::nullopt);
    // No frames run during this sleep, so the 150 ms answer and the quick one are both finished
    // before the single Frame below. Delivery by completion time would put 20007 first.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Frame();
    ASSERT_EQ(got.size(), 2u) << "both answers are marked done in the same frame";
    EXPECT_EQ(got[0], "20006");
    EXPECT_EQ(got[1], "20007");
}

TEST_F(NetMgrTest, AListenerMaySendAndUnregisterFromInsideItsCall) {
    Serve([](const std::string&) { return ServiceAnswer(20006, "x"); });
    NetMgr net(server_.Url("/rank/"));
    ticks_.push_back([&] { net.OnUpdate(); });
    int calls = 0;
    net.RegisterListener(2, 6, [&](std::optional<std::vector<uint8_t>>) {
        if (++calls == 1) {
            // Sending from inside the call adds to the pool while an answer is being delivered,
            // which must disturb neither the pool nor the running listener.
            net.Quest(2, 6, std::nullopt); // asks again
            net.Quest(2, 6, std::nullopt);
        } else {
            // Three answers arrive in all. The second call removes the listener, so the third
            // finds none and calls stays at 2.
            net.UnRegisterListener(2, 6);
        }
    });
    net.Quest(2, 6, std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return calls == 2 && net.webchannel().ssPool().empty(); }));
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, 2);
}

TEST_F(NetMgrTest, ASecondListenerIsRefusedAndTheFirstKeepsTheKey) {
    NetMgr net("http://127.0.0.1:1/");
    int first = 0, second = 0;
    EXPECT_TRUE(net.RegisterListener(
        2, 6, [&](auto) { ++first; }, "first"));
    EXPECT_FALSE(net.RegisterListener(
        2, 6, [&](auto) { ++second; }, "second"));
    EXPECT_TRUE(log_.HasPart("RegisterListener main 2 sub 6: the key has a listener; second refused"));
    // Passes a scrambled answer straight to the callback, so this test needs no server. It holds a
    // key and no payload.
    net.OnDataCallBack("", Bytes(ServiceAnswer(20006, "")));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(NetMgrTest, FailuresGoToTheErrorListenersWithTheClientsText) {
    server_.http().Post(R"(/rank/(\d+))",
                        [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    server_.Start();
    NetMgr net(server_.Url("/rank/"));
    ticks_.push_back([&] { net.OnUpdate(); });
    int routed = 0;
    std::vector<std::string> errors;
    net.RegisterListener(2, 6, [&](auto) { ++routed; });
    auto token = net.ResisterErrorListener([&](const std::string& e) { errors.push_back(e); });
    net.Quest(2, 6, std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], "HTTP/1.1 500");
    EXPECT_EQ(routed, 0);
    net.UnResisterErrorListener(token);
    // Fails just like the first request, but the listener is gone by now, so errors keeps its
    // single entry.
    net.Quest(2, 6, std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return net.webchannel().ssPool().empty(); }));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(NetMgrTest, ClearAbortsPendingRequestsWithoutCallingBack) {
    server_.http().Post(R"(/rank/(\d+))", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        r.set_content(ServiceAnswer(20006, ""), "application/octet-stream");
    });
    server_.Start();
    NetMgr net(server_.Url("/rank/"));
    ticks_.push_back([&] { net.OnUpdate(); });
    int routed = 0;
    net.RegisterListener(2, 6, [&](auto) { ++routed; });
    net.Quest(2, 6, std::nullopt);
    Frame();
    net.Clear();
    EXPECT_TRUE(net.webchannel().ssPool().empty());
    // Runs well past the 200 ms handler, so an answer that survived Clear would have been routed
    // by now.
    RunFor(std::chrono::milliseconds(400));
    EXPECT_EQ(routed, 0);
}

} // namespace
