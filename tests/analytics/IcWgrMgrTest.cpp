/*
 * Drives IcWgrMgr directly, without the manager above it, to check which addresses it refuses and
 * what becomes of posts that fail. The second test sends real HTTP requests to a local server that
 * answers each with an error. Nothing moves by itself: the test has to keep running engine frames
 * and OnUpdate until the in-flight and waiting counts reach zero.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "AnalyticsFixture.h"
#include "analytics/IcWgrConfig.h"
#include "analytics/IcWgrMgr.h"
#include "engine/web/CurlWeb.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"

using namespace analytics_test;

namespace {

TEST_F(AnalyticsFixture, AnAddressThatIsNoHttpUrlIsRefusedAtInitAndSendsNothing) {
    StartEngine();
    // In turn: empty, no scheme, another scheme, no host, a path without a host, and a space in
    // the host.
    for (const char* url :
         {"", "127.0.0.1:8750/IcWgr/Record", "ftp://host/x", "http://", "http:///path", "http://bad host/"}) {
        IC::IcWgr::IcWgrConfig config;
        config.isEnabled = true;
        config.Url = url;
        IC::IcWgr::IcWgrMgr mgr;
        test_support::LogCapture log;
        EXPECT_FALSE(mgr.Init(config)) << url;
        EXPECT_TRUE(log.HasPart("is not an http or https address")) << url;
        // Sending after a refused Init must be harmless: the event is dropped, not queued.
        mgr.SendEvent("Play");
        EXPECT_EQ(mgr.message().inFlight() + mgr.message().waiting(), 0u) << url;
    }
}

TEST_F(AnalyticsFixture, FailedPostsAreLostWithOneWarningAndABurstWaitsForFreeSlots) {
    test_support::HttpTestServer server;
    // Atomic because the server's threads count while the test thread reads.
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
    // 36 more events than there are slots, so some must wait whatever the limit is. Init has
    // already queued GameLogin, so burst + 1 posts exist and 37 of them wait.
    const int burst = static_cast<int>(IC::IcWgr::IcWgrMessage::kMaxInFlight) + 36;
    for (int i = 0; i < burst; ++i)
        mgr.SendEvent("e" + std::to_string(i));
    EXPECT_EQ(mgr.message().inFlight(), IC::IcWgr::IcWgrMessage::kMaxInFlight);
    EXPECT_EQ(mgr.message().waiting(),
              static_cast<size_t>(burst + 1) - IC::IcWgr::IcWgrMessage::kMaxInFlight);
    // Keeps a stuck post from hanging the test; after the deadline the counts below fail instead.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (mgr.message().inFlight() + mgr.message().waiting() > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        engine_->RunFrame();
        mgr.OnUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(received.load(), burst + 1) << "GameLogin and every event, each once: nothing is retried";
    EXPECT_EQ(mgr.message().failures(), static_cast<size_t>(burst + 1));
    // Each text adds 0 or 1. Every post fails, yet only the first failure may be logged.
    int warnings = 0;
    for (const std::string& t : log.Texts())
        warnings += t.find("was lost (HTTP/1.1 503)") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

} // namespace
