/*
 * Sends real HTTP requests through the curl client to a local test server and checks what ends up
 * in the transfer object. A test registers its handlers, starts the server, starts a request and
 * then runs engine frames, because a result reaches the transfer in a frame and not when the
 * worker receives it. Handlers run on the server's threads, so what they record is read after the
 * transfer is done. The shutdown test drives the client directly, without an engine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/web/CurlWeb.h"
#include "support/HttpTestServer.h"
#include "support/ListenBacklog.h"

using namespace engine;

namespace {

EngineBackends CurlBackends() {
    EngineBackends backends;
    backends.web = std::make_unique<CurlWeb>();
    return backends;
}

class CurlWebTest : public ::testing::Test {
protected:
    // The engine takes over the backends, so tests reach the client through engine_.web().
    CurlWebTest() : engine_({}, CurlBackends()) {}

    // Runs frames until the transfer is done (or 10 s of real time pass).
    void RunUntilDone(const std::shared_ptr<WebTransfer>& t) {
        // The deadline uses real time, because the network does not follow the engine's clock. At
        // 10 s it lies beyond the 5 s default timeout of Get, so a stuck request normally ends
        // with its own error first.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!t->done && std::chrono::steady_clock::now() < deadline) {
            engine_.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT returns from this helper but not from the test that called it, so the
        // checks after the call still run.
        ASSERT_TRUE(t->done) << "the request did not finish";
    }

    // The default cap is 1 << 20 bytes, or 1 MiB, far above the small answers most tests here
    // expect.
    std::shared_ptr<WebTransfer> Get(const std::string& url, double timeout = 5.0, size_t cap = 1 << 20) {
        WebRequest r;
        r.url = url;
        r.timeoutSeconds = timeout;
        r.maxAnswerBytes = cap;
        return engine_.web().Start(std::move(r));
    }

    // Declared first so it goes last: the client's kept-alive connections close before the server stops.
    test_support::HttpTestServer server_;
    Engine engine_;
};

// A client that opens tens of connections at once (the analytics back end opens up to 64) must find
// them all queued: a short listen queue drops handshakes, and their retries come seconds later.
TEST_F(CurlWebTest, TheTestServerQueuesABurstOfConnections) {
    server_.Start();
    EXPECT_GE(test_support::ListenBacklog(server_.port()), 128);
}

TEST_F(CurlWebTest, PostsRawBytesWithHeadersAndReportsStatusAndBody) {
    std::string seenHeader;
    server_.http().Post("/echo", [&](const httplib::Request& q, httplib::Response& r) {
        seenHeader = q.get_header_value("X-Kind");
        r.status = 201;
        r.set_content(q.body, "application/octet-stream");
    });
    server_.http().Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    server_.Start();

    WebRequest post;
    post.method = "POST";
    post.url = server_.Url("/echo");
    // The explicit length of 5 keeps the leading zero byte, where a plain C string would end at
    // once and give an empty body. The five bytes are 0x00, 0x01, 0xff and the two braces.
    post.body = std::string("\0\x01\xff{}", 5);
    post.headers = {{"X-Kind", "8"}};
    auto t = engine_.web().Start(post);
    EXPECT_FALSE(t->done);
    RunUntilDone(t);
    EXPECT_EQ(t->status, 201);
    EXPECT_EQ(t->body, post.body);
    EXPECT_FALSE(t->failed());
    EXPECT_EQ(seenHeader, "8");

    auto missing = Get(server_.Url("/missing"));
    RunUntilDone(missing);
    EXPECT_EQ(missing->status, 404);
    // An HTTP error status counts as a failure even though the exchange itself succeeded, and
    // errorText() is then built from the status.
    EXPECT_TRUE(missing->failed());
    EXPECT_EQ(missing->errorText(), "HTTP/1.1 404");
}

TEST_F(CurlWebTest, AnEmptyPostBodyIsSentAsZeroBytes) {
    std::string length;
    server_.http().Post("/", [&](const httplib::Request& q, httplib::Response& r) {
        // The header is recorded as well as the body size, because a missing Content-Length would
        // also leave the handler with an empty body.
        length = q.get_header_value("Content-Length");
        r.set_content(std::to_string(q.body.size()), "text/plain");
    });
    server_.Start();
    WebRequest post;
    post.method = "POST";
    post.url = server_.Url("/");
    auto t = engine_.web().Start(post);
    RunUntilDone(t);
    EXPECT_EQ(t->body, "0");
    EXPECT_EQ(length, "0");
}

TEST_F(CurlWebTest, ATimeOutEndsTheTransferWithAnErrorAndNoStatus) {
    server_.http().Get("/slow", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        r.set_content("late", "text/plain");
    });
    server_.Start();
    auto began = std::chrono::steady_clock::now();
    auto t = Get(server_.Url("/slow"), 0.3);
    RunUntilDone(t);
    // The bound lies between the 300 ms timeout and the 1500 ms the handler sleeps, so passing it
    // shows that the client gave up by itself and did not wait for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1400));
    EXPECT_EQ(t->status, 0);
    EXPECT_TRUE(t->failed());
    EXPECT_NE(t->error.find("timed out"), std::string::npos) << t->error;
    EXPECT_TRUE(t->body.empty());
}

TEST_F(CurlWebTest, AnAbortIsFinalAtOnceAndALateAnswerNeverOverwritesIt) {
    server_.http().Get("/slow", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        r.set_content("late", "text/plain");
    });
    server_.Start();
    auto t = Get(server_.Url("/slow"));
    // One frame runs before the abort, and the handler's 300 ms sleep keeps the answer from
    // arriving by then.
    engine_.RunFrame();
    engine_.web().Abort(t);
    EXPECT_TRUE(t->done);
    EXPECT_TRUE(t->aborted);
    EXPECT_EQ(t->error, "aborted");
    // Abort marks the transfer done at once, but the client may still count the request as in
    // flight. The loop runs frames until that count is zero, so a late answer has had its chance
    // to overwrite the result before the second round of checks.
    auto& web = static_cast<CurlWeb&>(engine_.web());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (web.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        engine_.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(web.inFlight(), 0u);
    EXPECT_EQ(t->error, "aborted");
    EXPECT_TRUE(t->body.empty());
}

TEST_F(CurlWebTest, ARefusedConnectionIsANetworkError) {
    server_.Start();
    std::string url = server_.Url("/");
    // Starting and then stopping the server yields a port that was just free and on which nothing
    // listens any more.
    server_.Stop();
    auto t = Get(url);
    RunUntilDone(t);
    EXPECT_EQ(t->status, 0);
    EXPECT_FALSE(t->error.empty());
}

TEST_F(CurlWebTest, AnAnswerOverTheCapIsAnErrorWhetherItsLengthIsDeclaredOrStreamed) {
    const size_t cap = 64 * 1024;
    server_.http().Get("/declared", [&](const httplib::Request&, httplib::Response& r) {
        // One byte over the cap, 65537, is the smallest answer that must be refused. set_content
        // declares its length in a header, so the client can know the size before the body.
        r.set_content(std::string(cap + 1, 'x'), "text/plain");
    });
    server_.http().Get("/streamed", [&](const httplib::Request&, httplib::Response& r) {
        // A chunked answer declares no length, so the cap has to be applied to the bytes received.
        // Four chunks of 16 KiB make exactly 65536 bytes, and the fifth goes over.
        r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            std::string chunk(16 * 1024, 'y');
            if (offset > 16u * 1024 * 1024) return false; // never reached: the client hangs up first
            sink.write(chunk.data(), chunk.size());
            return true;
        });
    });
    server_.http().Get("/fits", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(std::string(cap, 'z'), "text/plain");
    });
    server_.Start();
    for (const char* path : {"/declared", "/streamed"}) {
        auto t = Get(server_.Url(path), 5.0, cap);
        RunUntilDone(t);
        EXPECT_EQ(t->error, "answer larger than 65536 bytes") << path;
        // What arrived before the cap was passed is dropped, so a caller never sees a cut-off
        // body.
        EXPECT_TRUE(t->body.empty()) << path;
    }
    // An answer of exactly the cap is accepted: the limit is inclusive.
    auto fits = Get(server_.Url("/fits"), 5.0, cap);
    RunUntilDone(fits);
    EXPECT_EQ(fits->body.size(), cap);
    EXPECT_TRUE(fits->error.empty());
}

TEST_F(CurlWebTest, RedirectsAreFollowedUpToTheLimit) {
    server_.http().Get("/old", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/new"); });
    server_.http().Get("/new", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("moved here", "text/plain");
    });
    server_.http().Get("/loop",
                       [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    server_.Start();
    auto followed = Get(server_.Url("/old"));
    RunUntilDone(followed);
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "moved here");

    // This redirect never ends, so the default limit has to stop it, and that shows as an error.
    auto looping = Get(server_.Url("/loop"));
    RunUntilDone(looping);
    EXPECT_FALSE(looping->error.empty());

    WebRequest own;
    own.url = server_.Url("/old");
    // With a limit of 0 the redirect itself is the answer: the caller gets the 302 and can handle
    // it.
    own.maxRedirects = 0;
    auto answered = engine_.web().Start(own);
    RunUntilDone(answered);
    EXPECT_EQ(answered->status, 302);
}

TEST_F(CurlWebTest, RequestsToOneServerReuseTheConnection) {
    // The client's port identifies its connection, so equal ports mean that one connection carried
    // the requests.
    std::vector<int> ports;
    std::mutex m;
    server_.http().Get("/", [&](const httplib::Request& q, httplib::Response& r) {
        std::lock_guard lock(m);
        ports.push_back(q.remote_port);
        r.set_content("ok", "text/plain");
    });
    server_.Start();
    // Each request finishes before the next one starts. Overlapping requests could need
    // connections of their own.
    for (int i = 0; i < 3; ++i) {
        auto t = Get(server_.Url("/"));
        RunUntilDone(t);
        EXPECT_EQ(t->body, "ok");
    }
    // This has to be an ASSERT, because the lines below index the vector.
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0], ports[1]);
    EXPECT_EQ(ports[1], ports[2]);
}

TEST_F(CurlWebTest, ATransferIsOnlyMarkedDoneInTheFramesFirstStep) {
    server_.http().Get(
        "/", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    server_.Start();
    auto t = Get(server_.Url("/"));
    // However long the worker has had, nothing changes between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(t->done);
    RunUntilDone(t);
    EXPECT_EQ(t->body, "ok");
}

TEST(CurlWebShutdown, ShutdownAbortsRunningTransfersAndRefusesNewOnes) {
    test_support::HttpTestServer server;
    server.http().Get("/slow", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        r.set_content("late", "text/plain");
    });
    server.Start();
    CurlWeb web;
    WebRequest r;
    r.url = server.Url("/slow");
    auto running = web.Start(r);
    // The pause gives the worker time to send the request, while the handler's 300 ms sleep keeps
    // it unanswered when Shutdown is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    web.Shutdown();
    // No frame runs here, so Shutdown itself has to finish the transfer. Anyone waiting on done is
    // released.
    EXPECT_TRUE(running->done);
    EXPECT_TRUE(running->aborted);
    // Start still returns a transfer after shutdown, already done and aborted, so callers need no
    // null check.
    auto late = web.Start(r);
    EXPECT_TRUE(late->done);
    EXPECT_TRUE(late->aborted);
}

} // namespace
