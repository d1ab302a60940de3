/*
 * Runs the static HttpQuest downloader and the HttpQuestCache above it against a local server
 * whose bodies carry a running hit number, so a test can tell a fresh answer from a cached one.
 * Requests go out on the engine's real HTTP client, while time-outs and cache expiry follow the
 * manual clock that the tests advance by hand. Callbacks and expiry happen inside
 * HttpQuest::OnUpdate, so a test has to tick it, through Tick or directly, before it checks a
 * result. The pending requests are shared static state, which the fixture clears after each test.
 */
#include <atomic>

#include "DataNetFixture.h"
#include "datanet/HttpQuest.h"
#include "datanet/HttpQuestCache.h"
#include "datanet/WedCallBackJS.h"

using namespace NXBasic::Common;
using namespace datanet_test;

namespace {

class HttpQuestTest : public DataNetTest {
protected:
    HttpQuestTest() {
        // The count goes up before the body is built, so the first answer is {"a":1} behind a
        // three-byte UTF-8 byte-order mark. Text callers should see the mark dropped, byte callers
        // should see it kept.
        server_.http().Get("/text", [this](const httplib::Request&, httplib::Response& r) {
            ++hits_;
            r.set_content("\xEF\xBB\xBF{\"a\":" + std::to_string(hits_.load()) + "}", "text/plain");
        });
        server_.http().Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            r.set_content("late", "text/plain");
        });
        // Shares hits_ with /text, so failed requests also raise the number that the next /text
        // body shows.
        server_.http().Get("/missing", [this](const httplib::Request&, httplib::Response& r) {
            ++hits_;
            r.status = 404;
        });
        server_.http().Get("/notjson", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("{oops", "text/plain");
        });
        server_.Start();
    }
    // HttpQuest outlives the fixture because its state is static. Clearing it here, before the
    // base class destroys the engine, keeps one test's pending URLs and callbacks out of the next.
    ~HttpQuestTest() override { HttpQuest::Clear(); }

    // Ticks the facility each frame, as its owner would.
    bool Tick(const std::function<bool()>& done) {
        // OnUpdate runs before the condition is looked at, so an answer that came in during the
        // last frame is delivered first and then seen by done().
        return RunUntil([&] {
            HttpQuest::OnUpdate();
            return done();
        });
    }

    struct Log {
        std::vector<std::string> texts, errors;
    };
    // The callbacks keep a reference to the log, so the Log has to outlive the request it is
    // passed to.
    std::shared_ptr<WedCallBackSS> Text(Log& log) {
        return std::make_shared<WedCallBackSS>(
            [&log](const std::string&, std::string t) { log.texts.push_back(t); },
            [&log](const std::string&, const std::string& e) { log.errors.push_back(e); });
    }

    // Atomic because the handlers raise it on the server's threads while the test reads it.
    std::atomic<int> hits_{0};
};

TEST_F(HttpQuestTest, ASecondQuestForAPendingUrlIsRefusedAtOnceAndTheFirstCompletes) {
    Log first, second;
    EXPECT_TRUE(HttpQuest::QuestData(server_.Url("/text"), Text(first)));
    EXPECT_FALSE(HttpQuest::QuestData(server_.Url("/text"), Text(second)));
    EXPECT_EQ(second.errors, (std::vector<std::string>{"downloading"}));
    ASSERT_TRUE(Tick([&] { return !first.texts.empty(); }));
    EXPECT_EQ(first.texts[0], "{\"a\":1}") << "the byte-order mark is dropped";
    EXPECT_EQ(HttpQuest::pending(), 0u);
}

TEST_F(HttpQuestTest, NoAnswerWithinFiveSecondsIsATimeOutEvenIfItArrivesLater) {
    Log log;
    HttpQuest::QuestData(server_.Url("/slow"), Text(log));
    // Moves the manual clock past the five-second limit without waiting. The server needs 300 ms
    // of real time, so the answer is still under way when the tick below times the request out.
    engine_.clock().Advance(5.5);
    HttpQuest::OnUpdate();
    EXPECT_EQ(log.errors, (std::vector<std::string>{"请求超时！"}));
    EXPECT_EQ(HttpQuest::pending(), 0u);
    // Real time this time: 400 ms outlasts the 300 ms handler, so a late answer would have arrived
    // and shown up in texts.
    RunFor(std::chrono::milliseconds(400));
    HttpQuest::OnUpdate();
    EXPECT_TRUE(log.texts.empty());
}

TEST_F(HttpQuestTest, AnErrorHandlerMayRetryAndAJsonBodyBecomesATree) {
    int errors = 0;
    // Declared before it is assigned so that the lambda can pass the same callback on. Capturing
    // it by reference also avoids a shared_ptr that owns itself.
    std::shared_ptr<WedCallBackSS> call;
    call = std::make_shared<WedCallBackSS>(nullptr, [&](const std::string& url, const std::string& e) {
        EXPECT_EQ(e, "HTTP/1.1 404");
        // The URL must no longer count as pending when the handler runs, or the retry would be
        // refused with "downloading". Errors 1 and 2 each ask again and error 3 stops, which makes
        // three hits.
        if (++errors < 3) HttpQuest::QuestData(url, call); // from inside the callback
    });
    HttpQuest::QuestData(server_.Url("/missing"), call);
    ASSERT_TRUE(Tick([&] { return errors == 3; }));
    EXPECT_EQ(hits_, 3);

    nlohmann::json tree;
    std::string error;
    auto js = std::make_shared<WedCallBackJS>([&](const std::string&, nlohmann::json j) { tree = j; },
                                              [&](const std::string&, const std::string& e) { error = e; });
    HttpQuest::QuestData(server_.Url("/text"), js);
    ASSERT_TRUE(Tick([&] { return !tree.is_null(); }));
    // Three hits on /missing and one on /text give 4. The body starts with a byte-order mark, so
    // this also shows that the mark is gone before parsing.
    EXPECT_EQ(tree["a"], 4);
    HttpQuest::QuestData(server_.Url("/notjson"), js);
    ASSERT_TRUE(Tick([&] { return !error.empty(); }));
    EXPECT_EQ(error, "the answer is not JSON");
}

TEST_F(HttpQuestTest, ACachedResultIsServedWithoutARequestUntilItExpires) {
    Log log;
    std::string url = server_.Url("/text");
    HttpQuestCache::QuestData<std::string>(url, Text(log), 10.0f);
    ASSERT_TRUE(Tick([&] { return log.texts.size() == 1; }));
    engine_.clock().Advance(9.0);
    HttpQuestCache::QuestData<std::string>(url, Text(log), 10.0f);
    EXPECT_EQ(log.texts.size(), 2u) << "served at once";
    EXPECT_EQ(log.texts[1], "{\"a\":1}");
    EXPECT_EQ(hits_, 1);
    // 9.0 + 1.5 = 10.5 s, past the 10 s lifetime. The hit at 9 s must not have renewed the entry,
    // which would otherwise last until 19 s.
    engine_.clock().Advance(1.5);
    HttpQuest::OnUpdate();
    EXPECT_EQ(HttpQuestCache::size(), 0u) << "the first tick after the expiry drops it";
    HttpQuestCache::QuestData<std::string>(url, Text(log), 10.0f);
    ASSERT_TRUE(Tick([&] { return log.texts.size() == 3; }));
    EXPECT_EQ(log.texts[2], "{\"a\":2}");
}

TEST_F(HttpQuestTest, CacheTimeZeroDropsTheEntryAndFetchesWithoutCaching) {
    Log log;
    std::string url = server_.Url("/text");
    HttpQuestCache::QuestData<std::string>(url, Text(log), 10.0f);
    ASSERT_TRUE(Tick([&] { return log.texts.size() == 1; }));
    // The entry is still fresh here, as the clock has not been advanced. A cache time of zero
    // removes it within the call and sends a second request.
    HttpQuestCache::QuestData<std::string>(url, Text(log), 0.0f);
    EXPECT_EQ(HttpQuestCache::size(), 0u);
    ASSERT_TRUE(Tick([&] { return log.texts.size() == 2; }));
    EXPECT_EQ(log.texts[1], "{\"a\":2}");
    EXPECT_EQ(HttpQuestCache::size(), 0u);
}

TEST_F(HttpQuestTest, APendingEntryServesTheSecondCallerWhenTheAnswerComes) {
    Log a, b;
    std::string url = server_.Url("/text");
    HttpQuestCache::QuestData<std::string>(url, Text(a), 10.0f);
    // A plain HttpQuest call for a pending URL is refused, but the cache lets the second caller
    // wait on the first request, so one hit serves both.
    HttpQuestCache::QuestData<std::string>(url, Text(b), 10.0f);
    EXPECT_TRUE(b.errors.empty());
    ASSERT_TRUE(Tick([&] { return a.texts.size() == 1 && b.texts.size() == 1; }));
    EXPECT_EQ(a.texts, b.texts);
    EXPECT_EQ(hits_, 1);
}

TEST_F(HttpQuestTest, FailedAndRefusedRequestsLeaveNoEntry) {
    Log log;
    HttpQuestCache::QuestData<std::string>(server_.Url("/missing"), Text(log), 10.0f);
    EXPECT_EQ(HttpQuestCache::size(), 1u);
    ASSERT_TRUE(Tick([&] { return log.errors.size() == 1; }));
    EXPECT_EQ(HttpQuestCache::size(), 0u);

    Log plain, cached;
    HttpQuest::QuestData(server_.Url("/slow"), Text(plain));
    // The plain request already holds this URL, so the cache's own request is refused at once and
    // the entry made for it must go too.
    HttpQuestCache::QuestData<std::string>(server_.Url("/slow"), Text(cached), 10.0f);
    EXPECT_EQ(cached.errors, (std::vector<std::string>{"downloading"}));
    EXPECT_EQ(HttpQuestCache::size(), 0u);

    Log slow;
    HttpQuestCache::QuestData<std::string>(server_.Url("/text"), Text(slow), 10.0f);
    // Six seconds is past the five-second time-out but short of the 10 s cache time, so the entry
    // can't have gone by expiry. The check allows two ticks for the removal.
    engine_.clock().Advance(6.0);
    HttpQuest::OnUpdate();
    HttpQuest::OnUpdate();
    EXPECT_EQ(HttpQuestCache::size(), 0u) << "a pending entry ends with its request's time-out";
}

TEST_F(HttpQuestTest, OneUrlAsTextThenAsBytesIsAMissNotAWrongCast) {
    Log log;
    std::string url = server_.Url("/text");
    HttpQuestCache::QuestData<std::string>(url, Text(log), 10.0f);
    ASSERT_TRUE(Tick([&] { return log.texts.size() == 1; }));
    std::vector<uint8_t> bytes;
    auto raw =
        std::make_shared<WedCallBackBYS>([&](const std::string&, std::vector<uint8_t> d) { bytes = d; });
    // The entry under this URL holds a string, so a request for bytes can't use it and goes to the
    // server as hit 2. The body is then 3 mark bytes plus 7 characters, 10 in all.
    HttpQuestCache::QuestData<std::vector<uint8_t>>(url, raw, 10.0f);
    ASSERT_TRUE(Tick([&] { return !bytes.empty(); }));
    EXPECT_EQ(hits_, 2);
    EXPECT_EQ(bytes.size(), std::string("\xEF\xBB\xBF{\"a\":2}").size()) << "bytes come unchanged";
}

} // namespace
