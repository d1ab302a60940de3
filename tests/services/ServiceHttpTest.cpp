/*
 * Sends real HTTP requests through a client to an HttpServer on the loopback address, with a
 * ServiceHandler and a real storage behind it. The fixture builds the chain from the storage up to
 * the client and takes down the client and server before its members are destroyed. The tests
 * check the scrambled answers and stored rows, the status and log line of a refusal, and that
 * writes answered before a stop are in the storage. The suite runs once for SQLite and once for
 * PostgreSQL.
 */
#include <httplib.h>

#include <mutex>
#include <thread>

#include "HttpServer.h"
#include "ServiceHandler.h"
#include "ServiceTestSupport.h"
#include "datanet/DataNetByteMap.h"

using namespace tetherorb::services;
using namespace services_test;

namespace {

const std::string kMachine = "fedcba9876543210fedcba9876543210";

std::string Scrambled(const std::string& json) {
    std::string out = json;
    for (char& c : out)
        c = static_cast<char>(Halvard::DataNet::g_SendByteMap[static_cast<uint8_t>(c)]);
    return out;
}

// Reverses an answer with the receive table, a different table from the one used for sending.
// Answers contain zero bytes, which a std::string carries without being cut short.
std::string Unscrambled(const std::string& answer) {
    std::string out = answer;
    for (char& c : out)
        c = static_cast<char>(Halvard::DataNet::g_RecvByteMap[static_cast<uint8_t>(c)]);
    return out;
}

// The service on an ephemeral port of 127.0.0.1, over a storage of the backend.
class ServiceHttpTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        storage_ = std::make_unique<TestStorage>(GetParam());
        // A skip in SetUp leaves out the test body, but GoogleTest still calls TearDown, which
        // therefore has to cope with a server that was never made.
        if (!storage_->get()) GTEST_SKIP() << storage_->skipReason();
        HandlerOptions options;
        options.adRulesFile = rules_.Path() / "ADRuleCfg_Android.json";
        // The temporary stream is destroyed at the end of the statement, so the file is written
        // and closed before the server starts.
        std::ofstream(options.adRulesFile) << R"({"rules":[]})";
        handler_ =
            std::make_unique<ServiceHandler>(*storage_->get(), options, [this](const std::string& line) {
                // The handler may log from a server thread while the test thread reads the lines,
                // so both sides take the same mutex.
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            });
        ServerOptions server;
        // Port 0 lets the system choose a free port, which is why the client asks the started
        // server for its port.
        server.port = 0;
        // Small enough for a test to exceed cheaply, yet larger than the records sent here.
        server.bodyLimit = 1024;
        server_ = std::make_unique<HttpServer>(*handler_, server);
        server_->Start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }
    // The server has to be gone before the members are destroyed. Members die in reverse order, so
    // mutex_ and lines_ go before server_ and handler_, and a request still running then would log
    // into destroyed objects. server_ is null here after a skip or when the test has already reset
    // it.
    void TearDown() override {
        client_.reset();
        if (server_) server_->Stop();
        server_.reset();
    }
    // Returns a copy made under the lock, so the caller can inspect it while more lines arrive.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Keys from 20005 up go to the leaderboard path and lower ones to the statistics path. The
    // fields follow the machine id, so they start with a comma. The result tests false when no
    // answer came back, so check it before using the status.
    httplib::Result Post(uint32_t key, const std::string& fields) {
        std::string path =
            (key >= 20005 ? "/gamestatic.asmx/GameStaticData" : "/GameStatic.asmx/GameStaticData") +
            std::to_string(key);
        return client_->Post(path.c_str(),
                             Scrambled(R"({"KindID":8,"Machine":")" + kMachine + "\"" + fields + "}"),
                             "application/octet-stream");
    }

    test_support::TempFolder rules_{"rules"};
    // The handler refers to the storage and the server to the handler, so they are declared in
    // that order and destroyed in reverse.
    std::unique_ptr<TestStorage> storage_;
    std::unique_ptr<ServiceHandler> handler_;
    std::unique_ptr<HttpServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST_P(ServiceHttpTest, AnswersCarryTheirKeyAndAreScrambledForTheClient) {
    auto renamed = Post(20008, R"(,"NickName":"Ann")");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->status, 200);
    std::string plain = Unscrambled(renamed->body);
    ASSERT_GE(plain.size(), 4u);
    // The answer starts with its key as four bytes, low byte first: 20008 is 0x4E28, sent as 28 4E
    // 00 00. The explicit length 4 is needed because the literal contains zero bytes, where
    // std::string would otherwise stop.
    EXPECT_EQ(plain.substr(0, 4), std::string("\x28\x4e\0\0", 4)) << "20008 little-endian";
    EXPECT_EQ(plain.substr(4), R"({"KindID":8,"Machine":")" + kMachine + R"(","NickName":"Ann"})");

    ASSERT_EQ(Post(20005, R"(,"NickName":"Ann","RankType":1,"Num":12.5)")->status, 200);
    // The request spells the field "rankType" and the answer spells it "RankType"; both spellings
    // are part of the format. The player never sent a country, so CountryID comes back as 0.
    auto list = Post(20006, R"(,"rankType":1)");
    ASSERT_TRUE(list);
    EXPECT_EQ(Unscrambled(list->body).substr(4),
              R"({"list":[{"Rank":1,"NickName":"Ann","Num":12.5,"CountryID":0,"Machine":")" + kMachine +
                  R"("}],"UserRank":1,"UserNickName":"Ann","UserNum":12.5,"UserCountryID":0,"RankType":1})");

    ASSERT_EQ(Post(20001, R"(,"TypeID":1,"ButtonID":2)")->status, 200);
    EXPECT_EQ(storage_->get()->CountRows("statistics"), 1);
    // The rule file comes back byte for byte, without a key in front and without scrambling.
    auto rules = client_->Get("/Config/8/1/ADRuleCfg_Android.json");
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->body, R"({"rules":[]})");
    // Successful requests write no log line, which lets the next test count refusals exactly.
    EXPECT_TRUE(Lines().empty());
}

TEST_P(ServiceHttpTest, EachRefusalIsOneLogLineAndAClearStatus) {
    auto tooLong = Post(20008, R"(,"NickName":"ABCDEFGHIJ")");
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 422);
    // 4096 bytes exceed the limit of 1024 set in SetUp, so the answer is about size and not about
    // the unscrambled content.
    auto big = client_->Post("/gamestatic.asmx/GameStaticData20006", std::string(4096, 'x'), "text/plain");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("422 NickName must be 1 to 6 characters"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("413"), std::string::npos) << lines[1];
    EXPECT_FALSE(storage_->get()->Player(kMachine).nickName) << "a refused name is not stored";
}

// Four clients write while the server is stopped under them. A client counts a write once it has
// received a 200, so the final row count must be at least that number. It may be higher, because a
// write can be stored and its answer still fail to arrive.
TEST_P(ServiceHttpTest, StoppingAnswersWhatWasReadAndLosesNoAnsweredWrite) {
    std::vector<std::thread> senders;
    std::atomic<int> answered{0};
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", server_->port());
            for (int i = 0; i < 50; ++i) {
                // Gives each request its own player, so each stored score adds one row. For t = 1
                // and i = 37 the id is "b", 29 zeros and "37"; decimal digits are valid hex digits
                // too.
                std::string machine(32, '0');
                machine[0] = static_cast<char>('a' + t);
                std::string hex = std::to_string(i);
                machine.replace(32 - hex.size(), hex.size(), hex);
                auto r = c.Post("/gamestatic.asmx/GameStaticData20005",
                                Scrambled(R"({"KindID":8,"Machine":")" + machine +
                                          R"(","NickName":"","RankType":1,"Num":1.0})"),
                                "application/octet-stream");
                // A sender stops at its first failure, which is expected once the server has
                // stopped.
                if (r && r->status == 200)
                    ++answered;
                else
                    break;
            }
        });
    // Gives the senders time to get some answers before the stop; the check that answered is above
    // zero depends on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    server_->Stop();
    // The senders read server_ for the port, so they must be finished before it is reset.
    for (auto& t : senders)
        t.join();
    server_.reset(); // joins the I/O threads
    EXPECT_GT(answered, 0);
    EXPECT_GE(storage_->get()->CountRows("players"), answered.load());
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceHttpTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

} // namespace
