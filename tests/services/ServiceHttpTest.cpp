/*
 * Runs the HTTP server, request handler and storage together over loopback connections. The
 * fixture repeats its tests for SQLite and PostgreSQL, building storage, handler, server and
 * client in that order and taking the server down before what it uses. Ordinary requests go
 * through httplib, while raw sockets send what a proper client would not, or keep the sending
 * apart from the reading. Beyond plain answers, the tests stop the server under load, hold a
 * database lock, make a commit fail and use up the file descriptors, then compare what clients
 * were told with what was stored and logged.
 */
#include <httplib.h>
#include <pqxx/pqxx>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "OpenStorage.h"

#include "HttpServer.h"
#include "ServiceHandler.h"
#include "ServiceTestSupport.h"
#include "datanet/NetMgr.h"

using namespace tetherorb::services;
using namespace services_test;

namespace {

// The player shared by the tests that need just one; it must be 32 lower-case hex digits to be
// accepted.
const std::string kMachine = "fedcba9876543210fedcba9876543210";

std::string Scrambled(std::string json) {
    Halvard::DataNet::NetMgr::MapperBuffer(std::span(reinterpret_cast<uint8_t*>(json.data()), json.size()));
    return json;
}

// Works on its own copy, so a response body can be passed without being changed.
std::string Unscrambled(std::string answer) {
    Halvard::DataNet::NetMgr::UnmapperBuffer(
        std::span(reinterpret_cast<uint8_t*>(answer.data()), answer.size()));
    return answer;
}

// Sends raw bytes on the socket, connected to 127.0.0.1:port, and reads until the service closes it; the
// receive time-out only keeps a broken service from hanging the test. Closes the socket.
std::string ExchangeOn(int fd, uint16_t port, const std::string& bytes) {
    // Returned as text, so the caller's comparison with a status line fails and prints the cause.
    if (fd < 0) return "no socket";
    timeval patience{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // A refused connection is not reported apart: it leaves the answer empty, which the start and
    // stop test relies on.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        // send may take only part of the bytes, so the loop goes on from where the last call
        // ended.
        for (size_t sent = 0; sent < bytes.size();) {
            // With MSG_NOSIGNAL, a connection the service has already closed gives an error
            // instead of a SIGPIPE that would end the test program.
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            // Stops sending but still reads on: the service may have answered and closed before
            // taking the whole request.
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        char buffer[4096];
        // recv gives 0 when the service closes and -1 on an error or time-out. Either ends the
        // loop, and what arrived until then is kept.
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

std::string RawExchange(uint16_t port, const std::string& bytes) {
    return ExchangeOn(::socket(AF_INET, SOCK_STREAM, 0), port, bytes);
}

// Points are whole units and the storage counts cents, so 9 points are read back as a best of 900.
std::string Submission(const std::string& machine, int points) {
    return Scrambled(R"({"KindID":8,"Machine":")" + machine + R"(","NickName":"","RankType":1,"Num":)" +
                     std::to_string(points) + "}");
}

// The service on an ephemeral port of 127.0.0.1, over a storage of the backend.
class ServiceHttpTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        storage_ = std::make_unique<TestStorage>(GetParam());
        // gtest runs TearDown after a skip as well, with the server and the client still unset.
        if (!storage_->get()) GTEST_SKIP() << storage_->skipReason();
        HandlerOptions options;
        options.adRulesFile = rules_.Path() / "ADRuleCfg_Android.json";
        // The temporary stream is closed at the end of this statement, so the rules are on disk
        // before the handler is made.
        std::ofstream(options.adRulesFile) << R"({"rules":[]})";
        handler_ =
            std::make_unique<ServiceHandler>(*storage_->get(), options, [this](const std::string& line) {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            });
        ServerOptions server;
        // Port 0 lets the system pick a free one, so the real number can be asked for only after
        // Start.
        server.port = 0;
        // Small enough that a body of 4096 bytes is refused for its size.
        server.bodyLimit = 1024;
        server_ = std::make_unique<HttpServer>(*handler_, server);
        server_->Start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }
    void TearDown() override {
        client_.reset();
        // The server is null after a skipped SetUp and in tests that replace it with their own.
        if (server_) server_->Stop();
        server_.reset();
    }
    // Returns a copy made under the lock, so the caller can inspect it while requests go on.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Keys from 20005 up use the lower-case path, smaller ones the mixed-case path. The fields
    // begin with a comma, since they follow the machine id.
    httplib::Result Post(uint32_t key, const std::string& fields) {
        std::string path =
            (key >= 20005 ? "/gamestatic.asmx/GameStaticData" : "/GameStatic.asmx/GameStaticData") +
            std::to_string(key);
        return client_->Post(path.c_str(),
                             Scrambled(R"({"KindID":8,"Machine":")" + kMachine + "\"" + fields + "}"),
                             "application/octet-stream");
    }

    test_support::TempFolder rules_{"rules"};
    std::unique_ptr<TestStorage> storage_;
    std::unique_ptr<ServiceHandler> handler_;
    // Declared after the handler and the storage it works on, so it is also destroyed before them.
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
    // The first four bytes are the key, lowest byte first: 20008 is 0x4E28, sent as 28 4E 00 00.
    // The JSON starts at offset 4.
    EXPECT_EQ(plain.substr(0, 4), std::string("\x28\x4e\0\0", 4)) << "20008 little-endian";
    EXPECT_EQ(plain.substr(4), R"({"KindID":8,"Machine":")" + kMachine + R"(","NickName":"Ann"})");

    // Must come before the list request, which expects this score in first place.
    ASSERT_EQ(Post(20005, R"(,"NickName":"Ann","RankType":1,"Num":12.5)")->status, 200);
    auto list = Post(20006, R"(,"rankType":1)");
    ASSERT_TRUE(list);
    EXPECT_EQ(Unscrambled(list->body).substr(4),
              R"({"list":[{"Rank":1,"NickName":"Ann","Num":12.5,"CountryID":0,"Machine":")" + kMachine +
                  R"("}],"UserRank":1,"UserNickName":"Ann","UserNum":12.5,"UserCountryID":0,"RankType":1})");

    ASSERT_EQ(Post(20001, R"(,"TypeID":1,"ButtonID":2)")->status, 200);
    EXPECT_EQ(storage_->get()->CountRows("statistics"), 1);
    auto rules = client_->Get("/Config/8/1/ADRuleCfg_Android.json");
    ASSERT_TRUE(rules);
    // Compared as received: the rule file is sent plain, without key or scrambling.
    EXPECT_EQ(rules->body, R"({"rules":[]})");
    EXPECT_TRUE(Lines().empty());
}

TEST_P(ServiceHttpTest, EachRefusalIsOneLogLineAndAClearStatus) {
    auto tooLong = Post(20008, R"(,"NickName":"ABCDEFGHIJ")");
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 422);
    // Over the limit of 1024 bytes and not scrambled either. The 413 shows that the size is judged
    // before the content.
    auto big = client_->Post("/gamestatic.asmx/GameStaticData20006", std::string(4096, 'x'), "text/plain");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The client waits for each answer before the next request, so the lines stand in request
    // order.
    EXPECT_NE(lines[0].find("422 NickName must be 1 to 6 characters"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("413"), std::string::npos) << lines[1];
    EXPECT_FALSE(storage_->get()->Player(kMachine).nickName) << "a refused name is not stored";
}

TEST_P(ServiceHttpTest, StoppingAnswersWhatWasReadAndLosesNoAnsweredWrite) {
    std::vector<std::thread> senders;
    std::atomic<int> answered{0};
    std::atomic<int> finished{0};
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", server_->port());
            for (int i = 0; i < 50; ++i) {
                // Gives every request its own player, so that rows can be counted against answers.
                // For t = 2 and i = 37 the id is a c, zeros, then 37; the letters a to d are valid
                // hex digits.
                std::string machine(32, '0');
                machine[0] = static_cast<char>('a' + t);
                std::string hex = std::to_string(i);
                machine.replace(32 - hex.size(), hex.size(), hex);
                auto r = c.Post("/gamestatic.asmx/GameStaticData20005",
                                Scrambled(R"({"KindID":8,"Machine":")" + machine +
                                          R"(","NickName":"","RankType":1,"Num":1.0})"),
                                "application/octet-stream");
                // Only a complete 200 counts. The first failure ends the sender, since the service
                // is then stopping.
                if (r && r->status == 200)
                    ++answered;
                else
                    break;
            }
            // Counted however the loop ended, so the wait below also ends if the senders stop
            // before eight answers.
            ++finished;
        });
    // The stop comes while the senders are at work, however slowly the machine lets them start.
    while (answered.load() < 8 && finished.load() < 4)
        std::this_thread::yield();
    server_->Stop();
    for (auto& t : senders)
        t.join();
    server_.reset(); // joins the I/O threads
    EXPECT_GT(answered, 0);
    // At least, not exactly: a row may exist for a request whose answer did not reach its sender.
    EXPECT_GE(storage_->get()->CountRows("players"), answered.load());
}

// Each client raises its own player's score by one point a request until the service stops: the stored
// best must be the last score answered, neither less (an answered write lost) nor more (a write committed
// and never answered).
TEST_P(ServiceHttpTest, AStopAnswersEveryRequestInFlightAndStoresNoneItDidNotAnswer) {
    // The fixture's server goes, and each round starts another on the same handler and storage.
    server_.reset();
    constexpr int kClients = 16;
    for (int round = 0; round < 12; ++round) {
        ServerOptions options;
        options.port = 0;
        options.threads = 4;
        // SQLite's writes on storage threads (as tetherorb-services runs) or on the I/O threads, in turns.
        options.storageThreads = GetParam() == Backend::Postgres ? 8 : round % 2 == 0 ? 2 : 0;
        HttpServer server(*handler_, options);
        server.Start();
        std::atomic<int> answered{0};
        // Each client writes only its own element, and the test reads them after the joins, so no
        // lock is needed.
        std::vector<int> lastAnswered(kClients, 0);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", server.port());
                client.set_keep_alive(c % 2 == 0); // half reuse their connection, half open one a request
                std::string machine(32, '0');
                // 2 + 2 + 28 digits fill the 32 characters, and the 33rd byte is the terminator
                // the string already has room for. Round 11, client 15 gives 0b0f and 28 zeros, so
                // no two rounds share a player.
                std::snprintf(machine.data(), 33, "%02x%02x%028d", round, c, 0);
                // Every score beats the one before, so each answered request must have changed the
                // stored best.
                for (int points = 1;; ++points) {
                    auto r = client.Post("/gamestatic.asmx/GameStaticData20005", Submission(machine, points),
                                         "application/octet-stream");
                    // The points of a failed request are not noted, so if that request was stored
                    // after all, the comparison below finds it.
                    if (!r || r->status != 200) break;
                    lastAnswered[static_cast<size_t>(c)] = points;
                    ++answered;
                }
            });
        // Waits for 128 answers in total, not for eight from each client.
        while (answered < kClients * 8)
            std::this_thread::yield();
        // Must come before the joins: the clients keep sending until a request fails.
        server.Stop();
        for (auto& t : clients)
            t.join();
        for (int c = 0; c < kClients; ++c) {
            std::string machine(32, '0');
            std::snprintf(machine.data(), 33, "%02x%02x%028d", round, c, 0);
            auto best = storage_->get()->Player(machine).bestCents;
            int last = lastAnswered[static_cast<size_t>(c)];
            // With 7 as the last answered score the best must be 700. A client that was never
            // answered must have no stored best, which value_or turns into 0.
            EXPECT_EQ(best.value_or(0), last * 100) << "round " << round << ", client " << c;
        }
    }
}

// With SQLite, a write waiting for the file's write lock (held here by another connection) waits on a
// storage thread: the rank lists of the connections that share its I/O thread are answered meanwhile.
TEST(ServiceHttpSqlite, RankListsAreAnsweredWhileAWriteOfTheirIoThreadWaits) {
    TestStorage s(Backend::Sqlite);
    SERVICES_REQUIRE_STORAGE(s);
    ServiceHandler handler(*s.get(), HandlerOptions{}, [](const std::string&) {});
    ServerOptions options;
    options.port = 0;
    options.threads = 1; // every connection on the one I/O thread
    options.storageThreads = 2;
    HttpServer server(handler, options);
    server.Start();
    const std::string listPath = "/gamestatic.asmx/GameStaticData20006";
    const std::string listBody = Scrambled(R"({"KindID":8,"Machine":")" + kMachine + R"(","rankType":1})");
    httplib::Client reader("127.0.0.1", server.port());
    // Done while the lock is free, so the player has a score and the later write has one to raise.
    ASSERT_EQ(reader.Post("/gamestatic.asmx/GameStaticData20005", Submission(kMachine, 5),
                          "application/octet-stream")
                  ->status,
              200);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(s.db().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once instead of at the first write, so from here on
    // the service's write has to wait.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The write is sent whole before the rank lists start, so the I/O thread has it first.
    std::string body = Submission(kMachine, 9);
    // Written by hand because httplib's Post would block until the answer. Connection: close makes
    // the end of the answer visible as the end of the stream.
    std::string request = "POST /gamestatic.asmx/GameStaticData20005 HTTP/1.1\r\nHost: x\r\nConnection: "
                          "close\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // The whole request must leave in this one call; a part of it would not yet be a write the
    // service could start.
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::atomic<bool> answered{false};
    std::string writeAnswer;
    // Only this thread touches writeAnswer until the join, and the flag is set once the service
    // has closed the connection.
    std::thread writer([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            writeAnswer.append(buffer, static_cast<size_t>(n));
        answered = true;
    });
    for (int i = 0; i < 50; ++i) {
        auto list = reader.Post(listPath.c_str(), listBody, "application/octet-stream");
        ASSERT_TRUE(list);
        ASSERT_EQ(list->status, 200);
    }
    // Must be checked before the COMMIT below; after it the write may be answered at any moment.
    EXPECT_FALSE(answered) << "the rank lists waited until the write finished or gave up";
    // Frees the write lock. Until this runs, joining the writer would mean waiting for the service
    // to give up.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    writer.join();
    ::close(fd);
    EXPECT_EQ(writeAnswer.substr(0, 12), "HTTP/1.1 200") << writeAnswer;
    // 900 cents, the 9 points of the waiting write, has replaced the 500 stored first.
    EXPECT_EQ(s.get()->Player(kMachine).bestCents, 900) << "the write went through once the lock was free";
    server.Stop();
}

// A new best that PostgreSQL fails to commit, answered from the committing thread, is a 503 with one log
// line; the service goes on answering.
TEST(ServiceHttpPostgres, AScoreTheDatabaseFailsToCommitIsAnswered503WithALogLine) {
    TestStorage s(Backend::Postgres);
    SERVICES_REQUIRE_STORAGE(s);
    std::mutex mutex;
    std::vector<std::string> lines;
    // Called from a thread of the service or the storage, so the lines are guarded.
    ServiceHandler handler(*s.get(), HandlerOptions{}, [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    // A precondition: if scores were submitted on the calling thread, the test would not reach the
    // path it is about.
    ASSERT_TRUE(handler.SubmitsInTheBackground("/gamestatic.asmx/GameStaticData20005"));
    ServerOptions options;
    options.port = 0;
    options.threads = 2;
    options.storageThreads = 4;
    HttpServer server(handler, options);
    server.Start();
    httplib::Client client("127.0.0.1", server.port());
    auto submit = [&](int points) {
        auto r = client.Post("/gamestatic.asmx/GameStaticData20005", Submission(kMachine, points),
                             "application/octet-stream");
        // -1 stands for no HTTP answer at all, so a dropped connection is not taken for a status.
        return r ? r->status : -1;
    };
    ASSERT_EQ(submit(3), 200);
    {
        pqxx::connection c(s.db());
        pqxx::work w(c);
        // Takes away the function that stores a group of scores, so the next commit fails inside
        // the database while the connection stays good. The rename is committed before the next
        // score is sent.
        w.exec("ALTER FUNCTION tetherorb_submit_group(TEXT[], BIGINT[], BIGINT, INTEGER) RENAME TO away");
        w.commit();
    }
    EXPECT_EQ(submit(4), 503);
    {
        // The lock is held for this block only, as the service needs it to log during later
        // requests.
        std::lock_guard lock(mutex);
        ASSERT_EQ(lines.size(), 1u);
        // rfind from position 0 tests the beginning of the line; the database's own message
        // follows and is not compared.
        EXPECT_EQ(lines[0].rfind("failed /gamestatic.asmx/GameStaticData20005: 503 postgresql: ", 0), 0u)
            << lines[0];
    }
    auto list = client.Post("/gamestatic.asmx/GameStaticData20006",
                            Scrambled(R"({"KindID":8,"Machine":")" + kMachine + R"(","rankType":1})"),
                            "application/octet-stream");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    // Still the 3 points stored before the rename, not the 4 that were answered with 503.
    EXPECT_EQ(s.get()->Player(kMachine).bestCents, 300) << "the failed score was not stored";
    {
        pqxx::connection c(s.db());
        pqxx::work w(c);
        // Names the function by the same argument types, which did not change with the rename, and
        // restores it for the scores that follow.
        w.exec("ALTER FUNCTION away(TEXT[], BIGINT[], BIGINT, INTEGER) RENAME TO tetherorb_submit_group");
        w.commit();
    }
    EXPECT_EQ(submit(5), 200) << "the next group commits again";
    EXPECT_EQ(s.get()->Player(kMachine).bestCents, 500);
    server.Stop();
}

TEST_P(ServiceHttpTest, StartsAndStopsOnManyThreadsWhileConnectionsArrive) {
    // Frees the fixture's server, so each cycle has only its own server on the shared handler.
    server_.reset();
    for (int cycle = 0; cycle < 150; ++cycle) {
        ServerOptions options;
        options.port = 0;
        options.threads = 8;
        auto server = std::make_unique<HttpServer>(*handler_, options);
        server->Start();
        uint16_t port = server->port();
        std::vector<std::string> answers(3);
        // The port is copied, because the server may be gone while this thread still connects. The
        // answers are taken by reference and read only after the join.
        std::thread knocking([port, &answers] {
            for (auto& answer : answers)
                answer =
                    RawExchange(port, "GET /Config/8/1/ADRuleCfg_Android.json HTTP/1.1\r\nHost: x\r\n\r\n");
        });
        // Races with the three knocks on purpose, so that over the cycles a stop meets connections
        // in different states.
        server->Stop();
        // Destroyed before the join, so a late knock finds nothing listening and leaves its answer
        // empty.
        server.reset();
        knocking.join();
        // Each knock was answered, or refused whole (before it was read): never half an answer.
        for (const std::string& answer : answers)
            if (!answer.empty()) {
                EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer;
            }
    }
}

TEST_P(ServiceHttpTest, BytesThatAreNotHttpGetAStatusAndOneLogLine) {
    std::string garbage = RawExchange(server_->port(), "HELLO THERE\r\n\r\n");
    EXPECT_EQ(garbage.substr(0, 12), "HTTP/1.1 400") << garbage;
    // The 9000-byte header field makes the request head too large, which has a status of its own,
    // 431.
    std::string hugeHeader = RawExchange(
        server_->port(), "GET / HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(9000, 'a') + "\r\n\r\n");
    EXPECT_EQ(hugeHeader.substr(0, 12), "HTTP/1.1 431") << hugeHeader;
    // The length starts with digits but is not a number; it must be refused, not read as 12.
    std::string badLength =
        RawExchange(server_->port(), "POST /IcWgr/Record HTTP/1.1\r\nContent-Length: 12x\r\n\r\n");
    EXPECT_EQ(badLength.substr(0, 12), "HTTP/1.1 400") << badLength;
    // A path of 7.9 KB is refused with a line of its first bytes only.
    auto longPath = client_->Get(("/" + std::string(7900, 'p')).c_str());
    ASSERT_TRUE(longPath);
    EXPECT_EQ(longPath->status, 404);

    auto lines = Lines();
    // One line for each of the four refusals, in the order sent, since each exchange ends before
    // the next starts.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("400"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("431"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("400"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("404"), std::string::npos) << lines[3];
    // The target alone has 7901 bytes, so a line this short proves it was cut.
    EXPECT_LT(lines[3].size(), 300u) << "the target is cut in the log";
    auto rules = client_->Get("/Config/8/1/ADRuleCfg_Android.json");
    ASSERT_TRUE(rules) << "the service answers after every refusal";
    EXPECT_EQ(rules->status, 200);
}

// Out of file descriptors, a waiting connection gets 503 from the reserve instead of leaving the accept
// failing over and over; once descriptors are free again the service answers as before.
TEST_P(ServiceHttpTest, OutOfFileDescriptorsAConnectionIsRefusedWithAStatusAndTheAcceptDoesNotSpin) {
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // Only the soft limit is lowered, and never above its old value, so it can be raised again
    // without privileges. It holds for the whole process, in which the server runs too.
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    int client = ::socket(AF_INET, SOCK_STREAM, 0); // made first: connecting it takes no descriptor
    std::vector<int> filler;
    // Duplicates descriptor 0 until the limit is reached. The lower limit keeps this loop short.
    for (int fd; (fd = ::dup(0)) >= 0;)
        filler.push_back(fd);
    ASSERT_FALSE(filler.empty());
    std::string refused =
        ExchangeOn(client, server_->port(), "GET /Config/8/1/ADRuleCfg_Android.json HTTP/1.1\r\n\r\n");
    // Read while descriptors are still short, so the count belongs to this one refused connection.
    uint64_t failed = server_->FailedAccepts();
    // Everything is given back before the checks, since the next request needs descriptors on both
    // sides.
    for (int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 503") << refused;
    // The text after the blank line is 24 bytes with its line feed, matching the Content-Length
    // checked next.
    EXPECT_TRUE(refused.ends_with("\r\n\r\nthe service is too busy\n")) << refused;
    EXPECT_NE(refused.find("Content-Length: 24\r\n"), std::string::npos) << refused;
    // An accept retried in a loop on the waiting connection would push this count far higher.
    EXPECT_LE(failed, 2u) << "the accept kept failing on the same connection";
    auto rules = client_->Get("/Config/8/1/ADRuleCfg_Android.json");
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->status, 200);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("503"), std::string::npos) << lines[0];
}

TEST(ServiceStorageFile, TheSqliteFileIsTheOwnersAloneAndSoAreTheFoldersMadeForIt) {
    test_support::TempFolder folder("services-mode");
    // The folders a and b do not exist yet, so opening the storage has to make both.
    auto file = folder.Path() / "a" / "b" / "services.db";
    auto storage = OpenStorage(file.string());
    storage->SubmitScore(kMachine, 100); // the WAL file exists from the first write
    // Keeps only the permission bits, without the file type. -1 for a missing path matches no
    // mode, so an absent file fails the check.
    auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(file), 0600);
    EXPECT_EQ(mode(file.string() + "-wal"), 0600);
    EXPECT_EQ(mode(folder.Path() / "a"), 0700);
    EXPECT_EQ(mode(folder.Path() / "a" / "b"), 0700);
}

// Runs each TEST_P of the fixture once for each backend. The plain TESTs above choose their
// backend themselves and are not repeated.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceHttpTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

} // namespace
