/*
 * Runs the real IcWgrMgr, made directly rather than through the registry, to check which addresses
 * it accepts and what it posts. Two tests post through curl to a local HTTP server whose handlers
 * run on other threads, hence the atomic counter and the mutex. Posts finish only as the test runs
 * engine frames and calls OnUpdate, so both loop until nothing is in flight or waiting, or 60 s
 * have passed. A successful Init itself sends GameLogin, so the counts are one above the events
 * sent.
 */
#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <chrono>
#include <thread>

#include "AnalyticsFixture.h"
#include "analytics/IcWgrConfig.h"
#include "analytics/IcWgrMgr.h"
#include "analytics/IcWgrStruct.h"
#include "analytics/IcWgrTool.h"
#include "base/CommonTool.h"
#include "engine/web/CurlWeb.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"

using namespace analytics_test;

namespace {

TEST_F(AnalyticsFixture, AnAddressThatIsNoHttpUrlIsRefusedAtInitAndSendsNothing) {
    StartEngine();
    // In turn: empty, no scheme, a scheme other than http or https, no host, a path in place of
    // the host, and a space in the host.
    for (const char* url :
         {"", "127.0.0.1:8750/IcWgr/Record", "ftp://host/x", "http://", "http:///path", "http://bad host/"}) {
        IC::IcWgr::IcWgrConfig config;
        config.isEnabled = true;
        config.Url = url;
        IC::IcWgr::IcWgrMgr mgr;
        test_support::LogCapture log;
        EXPECT_FALSE(mgr.Init(config)) << url;
        EXPECT_TRUE(log.HasPart("is not an http or https address")) << url;
        // Sending after a refused Init must be harmless: nothing may be posted or queued.
        mgr.SendEvent("Play");
        EXPECT_EQ(mgr.message().inFlight() + mgr.message().waiting(), 0u) << url;
    }
}

TEST_F(AnalyticsFixture, FailedPostsAreLostWithOneWarningAndABurstWaitsForFreeSlots) {
    test_support::HttpTestServer server;
    std::atomic<int> received{0};
    server.http().Post("/IcWgr/Record", [&](const httplib::Request&, httplib::Response& r) {
        ++received;
        r.status = 503;
    });
    // One request a connection: the test server's few threads would otherwise each sit on a kept-alive
    // connection of the burst, and on a small machine the burst would take many keep-alive periods.
    server.http().set_keep_alive_max_count(1);
    server.Start();
    engine::EngineBackends backends;
    backends.web = std::make_unique<engine::CurlWeb>();
    StartEngine(std::move(backends));
    IC::IcWgr::IcWgrConfig config;
    config.isEnabled = true;
    config.Url = server.Url("/IcWgr/Record");
    IC::IcWgr::IcWgrMgr mgr;
    test_support::LogCapture log;
    ASSERT_TRUE(mgr.Init(config));
    // 36 more than the slots, so that a queue must form.
    const int burst = static_cast<int>(IC::IcWgr::IcWgrMessage::kMaxInFlight) + 36;
    for (int i = 0; i < burst; ++i)
        mgr.SendEvent("e" + std::to_string(i));
    EXPECT_EQ(mgr.message().inFlight(), IC::IcWgr::IcWgrMessage::kMaxInFlight);
    // GameLogin took the first slot, so with the burst 37 more posts exist than slots, and 37
    // wait. No frame has run yet that could have freed one.
    EXPECT_EQ(mgr.message().waiting(),
              static_cast<size_t>(burst + 1) - IC::IcWgr::IcWgrMessage::kMaxInFlight);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (mgr.message().inFlight() + mgr.message().waiting() > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        engine_->RunFrame();
        // No ICMgr owns this manager, so the test must update it itself for waiting posts to move
        // into freed slots.
        mgr.OnUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(received.load(), burst + 1) << "GameLogin and every event, each once: nothing is retried";
    EXPECT_EQ(mgr.message().failures(), static_cast<size_t>(burst + 1));
    int warnings = 0;
    for (const std::string& t : log.Texts())
        warnings += t.find("was lost (HTTP/1.1 503)") != std::string::npos;
    // Every post failed, yet the log may name the loss only once, however long the burst.
    EXPECT_EQ(warnings, 1);
}

} // namespace

namespace {

// A record is written without building a document when no name or value needs escaping; every body, once
// unscrambled, is byte for byte IcWgrStruct's JSON of the same record, escaped or not.
TEST_F(AnalyticsFixture, ARecordsBodyIsTheRecordsJsonWhateverItsNamesAndValues) {
    // A plain record, one without fields, then a quote and a backslash, text outside ASCII, and a
    // newline and the delete character, to cover both the escaped and the unescaped way of
    // writing.
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> events{
        {"GameOver", {{"duration", "41"}, {"coin", "120"}, {"maxscore", "130"}}},
        {"Play", {}},
        {"Quoted\"", {{"k", "v\\w"}}},
        {"金币", {{"名字", "小明"}}},
        {"Control", {{"line", "a\nb"}, {"delete", "\x7f"}}},
    };
    test_support::HttpTestServer server;
    std::mutex mutex;
    std::vector<std::string> bodies;
    server.http().Post("/IcWgr/Record", [&](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(mutex);
        bodies.push_back(request.body);
    });
    server.Start();
    engine::EngineBackends backends;
    backends.web = std::make_unique<engine::CurlWeb>();
    StartEngine(std::move(backends));
    // Set before Init, because GameLogin goes out there; the records rebuilt below use the same
    // name.
    engine::Settings::Set("PackageIdentifier", "com.example.game");
    IC::IcWgr::IcWgrConfig config;
    config.isEnabled = true;
    config.TypeID = 8;
    config.Url = server.Url("/IcWgr/Record");
    IC::IcWgr::IcWgrMgr mgr;
    ASSERT_TRUE(mgr.Init(config));
    for (const auto& [name, params] : events)
        mgr.SendEvent(name, params);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (mgr.message().inFlight() + mgr.message().waiting() > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        engine_->RunFrame();
        mgr.OnUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::array<uint8_t, 256> unscramble{};
    for (int b = 0; b < 256; ++b)
        unscramble[IC::IcWgr::IcWgrTool::g_SendByteMap[b]] = static_cast<uint8_t>(b);
    // A set, because posts that are in flight together may arrive in any order.
    std::set<std::string> received;
    for (std::string body : bodies) {
        for (char& c : body)
            c = static_cast<char>(unscramble[static_cast<uint8_t>(c)]);
        received.insert(body);
    }
    // Counts the raw bodies and not the set, so a record posted twice would show: five events and
    // GameLogin make 6.
    ASSERT_EQ(bodies.size(), events.size() + 1); // GameLogin first
    for (const auto& [name, params] : events) {
        IC::IcWgr::IcWgrStruct record;
        // Each field must equal what the manager put in for itself, since the JSON is compared
        // byte for byte.
        record.PackageName = "com.example.game";
        record.TypeID = 8;
        record.Machine = NXBasic::Common::CommonTool::GetMachineID();
        record.MainKey = name;
        record.Dic = params;
        EXPECT_TRUE(received.contains(record.ToJson())) << record.ToJson();
    }
}

} // namespace
