// The data service under load on loopback: a board of 100,000 players, the service on one pinned I/O
// thread, a load generator of client threads with kept-alive connections.
//
//   BM_RankList/<backend>/<clients>    rank-list requests (20006): p50 and p99 latency, requests/s
//   BM_Submit/<backend>/<clients>      score submissions (20005), each one checked stored afterwards
//   BM_SubmitProcesses/<processes>     new bests on PostgreSQL through 1, 2 or 4 service instances, each
//                                      with its own storage (connections, group commit) as a process has;
//                                      beside it the database's flush time (one-row commits in a row)
//   BM_RankListBesideWrites/<clients>  SQLite rank lists while 1,000 submissions a second flow (from 8
//                                      connections), the service on its default I/O threads
// The two last print where the processors went while the clients ran, in processors busy: service_cpus
// (this program less its load generator), load_cpus (the load generator's client threads), pg_cpus (the
// cluster's server processes). Pin them apart to see which one is the limit: start the cluster under
// `taskset -c A scripts/pg-throwaway.sh start DIR`, pass its URI in $TETHERORB_BENCH_POSTGRES, and run this
// program under `taskset -c B`.
// Each has a raw twin in the same run: the same storage calls made directly, without HTTP (for the rank
// lists beside writes: the same rank lists with no writes flowing), and the ratio is printed. PostgreSQL
// runs in the cluster of $TETHERORB_BENCH_POSTGRES, or in a throwaway cluster.
#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <pqxx/pqxx>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "HttpServer.h"
#include "OpenStorage.h"
#include "ServiceHandler.h"
#include "ServiceOptions.h"
#include "datanet/NetMgr.h"
#include "support/PgThrowaway.h"
#include "support/TempFolder.h"
#include "trials/ServiceProcess.h"

using namespace tetherorb::services;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Times storage calls made directly and similar calls sent through an HTTP server over the same
// storage. BoardOf opens and fills one board per backend, Served puts a server on it, and Load
// drives that server from client threads and gathers their latencies. The boards outlive each
// Served and are shared by both benchmarks, so scores written by BM_Submit stay for later runs.
// Each benchmark does its whole work in one iteration and reports through counters. The fills
// write 99999 as a literal, so it has to change together with kPlayers.
constexpr int kPlayers = 100000;

// Gives 32 hex digits padded with zeros, 33 bytes with the terminator. Both fills build the same
// key in SQL, so Machine(255) finds the row made for i = 255.
std::string Machine(int i) {
    char buffer[33];
    std::snprintf(buffer, sizeof buffer, "%032x", i);
    return buffer;
}

std::string Scrambled(std::string json) {
    Halvard::DataNet::NetMgr::MapperBuffer(std::span(reinterpret_cast<uint8_t*>(json.data()), json.size()));
    return json;
}

// Fills the board in bulk, with the same bucket counts the service keeps.
void FillSqlite(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Scores are spread by (i * 7919) % 500000, which gives each of the 100,000 players a
    // different one. Player 100 gets 291900 cents and so counts in bucket 2919 of level 0 and
    // bucket 29 of level 1. The buckets are counted from the rows just inserted, so players must
    // be filled first. One transaction spares a commit for each statement.
    const char* sql =
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
        "INSERT INTO players(machine, nickname, country, best_cents, best_seq) "
        "SELECT printf('%032x', i), 'P' || (i % 1000), i % 40, (i * 7919) % 500000, i FROM n;"
        "INSERT INTO score_buckets(level, bucket, players) SELECT 0, best_cents / 100, COUNT(*) FROM players "
        "GROUP BY best_cents / 100;"
        "INSERT INTO score_buckets(level, bucket, players) SELECT 1, best_cents / 10000, COUNT(*) FROM "
        "players "
        "GROUP BY best_cents / 10000;"
        "COMMIT; ANALYZE;";
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        std::fprintf(stderr, "fill: %s\n", error);
    sqlite3_close(db);
}

void FillPostgres(const std::string& uri) {
    pqxx::connection c(uri);
    pqxx::work w(c);
    // A cluster of $TETHERORB_BENCH_POSTGRES that an earlier run filled already.
    if (w.exec1("SELECT COUNT(*) FROM players")[0].as<int64_t>() >= kPlayers) return;
    w.exec("INSERT INTO players(machine, nickname, country, best_cents, best_seq) "
           "SELECT lpad(to_hex(i), 32, '0'), 'P' || (i % 1000), i % 40, (i::BIGINT * 7919) % 500000, i "
           "FROM generate_series(0, 99999) AS i");
    w.exec(
        "INSERT INTO score_buckets(level, bucket, players) SELECT 0, best_cents / 100, COUNT(*) FROM players "
        "GROUP BY best_cents / 100");
    w.exec("INSERT INTO score_buckets(level, bucket, players) SELECT 1, best_cents / 10000, COUNT(*) "
           "FROM players GROUP BY best_cents / 10000");
    w.commit();
    pqxx::nontransaction n(c);
    n.exec("VACUUM ANALYZE");
}

// One storage with a filled board, made once per backend for the whole run.
struct Board {
    // Declared before storage and therefore destroyed after it, so the database is closed before
    // its folder goes.
    std::unique_ptr<test_support::TempFolder> folder;
    std::string db;
    std::unique_ptr<Storage> storage;
    // Why the board is unavailable; empty when it can be used.
    std::string skip;
};

// Starts a throwaway cluster at the first call that finds no configured one, and returns the same
// one afterwards. With the environment variable set the result is null.
test_support::PgThrowaway* Cluster() {
    static std::unique_ptr<test_support::PgThrowaway> cluster;
    if (!cluster && !std::getenv("TETHERORB_BENCH_POSTGRES"))
        cluster = std::make_unique<test_support::PgThrowaway>();
    return cluster.get();
}

Board& BoardOf(bool postgres) {
    static Board boards[2];
    Board& b = boards[postgres];
    // Returns a finished board at once. A recorded failure is returned too, so a cluster that did
    // not start is not tried again.
    if (b.storage || !b.skip.empty()) return b;
    if (!postgres) {
        b.folder = std::make_unique<test_support::TempFolder>("bench-services");
        b.db = (b.folder->Path() / "services.db").string();
        // The storage is opened before the fill because the fill only inserts and needs the tables
        // to exist.
        b.storage = OpenStorage(b.db);
        FillSqlite(b.db);
        return b;
    }
    const char* env = std::getenv("TETHERORB_BENCH_POSTGRES");
    b.db = env ? env : Cluster()->uri();
    if (b.db.empty()) {
        b.skip = "PostgreSQL could not be started: " + Cluster()->error();
        return b;
    }
    b.storage = OpenStorage(b.db);
    FillPostgres(b.db);
    return b;
}

// A kept-alive connection that posts bodies and waits for each answer.
class Client {
public:
    // Each client has its own io_context. The calls are blocking, so the context never has to be
    // run.
    explicit Client(uint16_t port) : socket_(io_) {
        socket_.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        // Sends small requests at once; otherwise Nagle's algorithm could hold them back and add
        // to the measured latency.
        socket_.set_option(tcp::no_delay(true));
    }
    unsigned Post(const std::string& target, const std::string& body) {
        http::request<http::string_body> request(http::verb::post, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        request.body() = body;
        // Sets Content-Length from the body, so it must come after the body is assigned.
        request.prepare_payload();
        http::write(socket_, request);
        http::response<http::string_body> answer;
        // Bytes read beyond this answer stay in buffer_ for the next call, which is why the buffer
        // is a member.
        http::read(socket_, buffer_, answer);
        return answer.result_int();
    }

private:
    boost::asio::io_context io_;
    tcp::socket socket_;
    beast::flat_buffer buffer_;
};

// Sorts the caller's vector in place. Of 2000 values p = 0.5 takes index 1000; p = 1 would give
// 2000 and is held at 1999. An empty vector gives 0.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Processor seconds of the calling thread.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Processor seconds of this whole program.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Processor seconds that the load generator's client threads have spent, in microseconds.
std::atomic<int64_t> g_loadCpuMicros{0};

// The parent and the processor seconds (user and system) of a process or thread, from its /proc stat file.
bool ReadStat(const std::filesystem::path& file, long& parent, double& cpuSeconds) {
    std::ifstream stat(file);
    std::string line;
    if (!std::getline(stat, line)) return false;
    // pid (comm) state ppid ... utime stime: fields 14 and 15; the name may hold spaces and parentheses.
    auto close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    rest >> state >> parent;
    std::string skip;
    for (int field = 5; field < 14; ++field)
        rest >> skip;
    double user = 0, system = 0;
    rest >> user >> system;
    cpuSeconds = (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<bool>(rest);
}

double ProcessCpuSeconds(pid_t pid) {
    long parent = 0;
    double cpu = 0;
    return ReadStat("/proc/" + std::to_string(pid) + "/stat", parent, cpu) ? cpu : 0;
}

// Processor seconds spent by a PostgreSQL cluster's server processes (the postmaster and its children: the
// backends, the WAL writer, the checkpointer...). 0 when they cannot be read.
double ClusterCpuSeconds(const std::string& uri) {
    static std::map<std::string, long> postmasters;
    long& postmaster = postmasters[uri];
    if (postmaster == 0) {
        pqxx::connection c(uri);
        pqxx::nontransaction n(c);
        int backend = n.exec1("SELECT pg_backend_pid()")[0].as<int>();
        double ignored = 0;
        if (!ReadStat("/proc/" + std::to_string(backend) + "/stat", postmaster, ignored)) return 0;
    }
    double total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        long parent = 0;
        double cpu = 0;
        if (!ReadStat(entry.path() / "stat", parent, cpu)) continue;
        if (std::stol(name) == postmaster || parent == postmaster) total += cpu;
    }
    return total;
}

// The tetherorb-services program beside this one in the build folder, or $TETHERORB_BENCH_SERVICE; empty
// when it is not there.
std::string ServiceProgram() {
    std::string program;
    if (const char* env = std::getenv("TETHERORB_BENCH_SERVICE"))
        program = env;
    else {
        std::error_code ec;
        auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) program = (self.parent_path().parent_path() / "services" / "tetherorb-services").string();
    }
    return !program.empty() && ::access(program.c_str(), X_OK) == 0 ? program : std::string();
}

// Runs `perClient` requests on each of `clients` connections; latencies in microseconds.
template <typename Make>
std::vector<double> Load(uint16_t port, int clients, int perClient, Make&& body, double& seconds,
                         std::atomic<int>& failed) {
    std::vector<std::vector<double>> each(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    auto began = Clock::now();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Client client(port);
            std::mt19937 random(static_cast<unsigned>(c));
            for (int i = 0; i < perClient; ++i) {
                auto [target, payload] = body(c, i, random);
                auto t0 = Clock::now();
                if (client.Post(target, payload) != 200) ++failed;
                each[static_cast<size_t>(c)].push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
            g_loadCpuMicros += static_cast<int64_t>(ThreadCpuSeconds() * 1e6);
        });
    for (auto& t : threads)
        t.join();
    seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::vector<double> all;
    for (auto& e : each)
        all.insert(all.end(), e.begin(), e.end());
    return all;
}

// The processor the service's I/O thread is pinned to: $TETHERORB_BENCH_CPU, else the last one.
int Cpu() {
    if (const char* cpu = std::getenv("TETHERORB_BENCH_CPU")) return std::atoi(cpu);
    // Processors count from 0, so with eight of them this gives 7.
    return static_cast<int>(std::thread::hardware_concurrency()) - 1;
}

// The storage threads of an SQLite service: $TETHERORB_BENCH_STORAGE_THREADS, else tetherorb-services' 2
// (0: every call on the I/O threads, as before there were any).
int StorageThreads() {
    if (const char* threads = std::getenv("TETHERORB_BENCH_STORAGE_THREADS")) return std::max(0, std::atoi(threads));
    return DefaultStorageThreads(/*postgres=*/false);
}

struct Served {
    // `threads` 0: one I/O thread pinned to Cpu(); otherwise that many, unpinned.
    explicit Served(Storage& storage, int threads = 0)
        : handler(storage, HandlerOptions{}, [](const std::string&) {}) {
        ServerOptions options;
        options.port = 0;
        options.cpu = threads == 0 ? Cpu() : -1;
        options.threads = std::max(threads, 1);
        // As tetherorb-services chooses.
        options.storageThreads = storage.name() == "postgresql" ? DefaultStorageThreads(true) : StorageThreads();
        server = std::make_unique<HttpServer>(handler, options);
        server->Start();
    }
    ~Served() { server->Stop(); }
    ServiceHandler handler;
    std::unique_ptr<HttpServer> server;
};

void BM_RankList(benchmark::State& state) {
    Board& board = BoardOf(state.range(0) == 1);
    if (!board.storage) return state.SkipWithError(board.skip.c_str());
    int clients = static_cast<int>(state.range(1));
    // The total stays 4000 requests: one client sends them all, four send 1000 each.
    const int perClient = 4000 / clients;
    for (auto _ : state) {
        // Raw twin: the same look-ups straight on the storage, one at a time.
        std::vector<double> direct;
        // A fixed seed repeats the same keys in each run, and the modulo keeps them among the
        // filled players.
        std::mt19937 random(99);
        for (int i = 0; i < 2000; ++i) {
            auto t0 = Clock::now();
            benchmark::DoNotOptimize(
                board.storage->Board(Machine(static_cast<int>(random() % kPlayers)), 50));
            direct.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        Served served(*board.storage);
        std::atomic<int> failed{0};
        double seconds = 0;
        auto latencies = Load(
            served.server->port(), clients, perClient,
            [](int, int, std::mt19937& r) {
                return std::pair<std::string, std::string>(
                    "/gamestatic.asmx/GameStaticData20006",
                    Scrambled(R"({"KindID":8,"Machine":")" + Machine(static_cast<int>(r() % kPlayers)) +
                              R"(","rankType":1})"));
            },
            seconds, failed);
        double p50 = Percentile(latencies, 0.5), p99 = Percentile(latencies, 0.99);
        double directP50 = Percentile(direct, 0.5);
        state.counters["p50_us"] = p50;
        state.counters["p99_us"] = p99;
        state.counters["req_per_s"] = static_cast<double>(latencies.size()) / seconds;
        state.counters["raw_p50_us"] = directP50;
        state.counters["raw_p99_us"] = Percentile(direct, 0.99);
        // Median through HTTP over median of the direct call. The direct calls run one at a time,
        // while with four clients the HTTP side also includes waiting behind other requests.
        state.counters["ratio_p50"] = p50 / directP50;
        state.counters["failed"] = failed.load();
    }
}

void BM_Submit(benchmark::State& state) {
    Board& board = BoardOf(state.range(0) == 1);
    if (!board.storage) return state.SkipWithError(board.skip.c_str());
    int clients = static_cast<int>(state.range(1));
    const int perClient = 20000 / clients;
    // Static because the boards keep their scores between runs. It starts at 60000000, the raw
    // twin takes up to 60001999, the clients start at 60100000, and the next run starts at
    // 60200000.
    static int64_t base = 60000000; // above every board score, so each submission is a new best
    for (auto _ : state) {
        // Raw twin: the same number of new bests straight on the storage.
        auto t0 = Clock::now();
        // These players lie beyond the filled board, and the clients below use at most numbers 0
        // to 1599, so the two loads never touch the same player.
        for (int i = 0; i < 2000; ++i)
            board.storage->SubmitScore(Machine(kPlayers + i), base + i);
        double rawRate = 2000 / std::chrono::duration<double>(Clock::now() - t0).count();
        base += 100000;

        Served served(*board.storage);
        std::atomic<int> failed{0};
        double seconds = 0;
        int64_t mine = base;
        auto latencies = Load(
            served.server->port(), clients, perClient,
            [mine, perClient](int c, int i, std::mt19937&) {
                // Client c raises its own 100 players in turns; the last round is each one's best.
                int player = c * 100 + i % 100;
                // Cents become a number with two decimals: 60100007 is sent as 601000.07, so the
                // check below can compare exact cents.
                double num = static_cast<double>(mine + i) / 100.0;
                char json[200];
                std::snprintf(json, sizeof json,
                              R"({"KindID":8,"Machine":"%s","NickName":"","RankType":1,"Num":%.2f})",
                              Machine(player).c_str(), num);
                (void)perClient;
                return std::pair<std::string, std::string>("/gamestatic.asmx/GameStaticData20005",
                                                           Scrambled(json));
            },
            seconds, failed);
        // The scores are read back straight from the storage, after the server has stopped.
        served.server->Stop();
        int lost = 0;
        for (int c = 0; c < clients; ++c)
            for (int k = 0; k < 100 && k < perClient; ++k) {
                // The last round in which player k was raised. With 1250 requests a client, k = 0
                // gives 1249 - 1249 % 100 = 1200 and k = 49 gives 1249. Since scores only rise,
                // the stored best must be mine plus this value.
                int last = perClient - 1 - ((perClient - 1 - k) % 100);
                auto best = board.storage->Player(Machine(c * 100 + k)).bestCents;
                if (!best || *best != mine + last) ++lost;
            }
        base += 100000;
        double rate = static_cast<double>(latencies.size()) / seconds;
        state.counters["submits_per_s"] = rate;
        state.counters["p99_us"] = Percentile(latencies, 0.99);
        state.counters["raw_submits_per_s"] = rawRate;
        state.counters["ratio_rate"] = rate / rawRate;
        state.counters["failed"] = failed.load();
        state.counters["lost"] = lost;
    }
}

std::string SubmitBody(const std::string& machine, int64_t cents) {
    char json[200];
    std::snprintf(json, sizeof json, R"({"KindID":8,"Machine":"%s","NickName":"","RankType":1,"Num":%.2f})",
                  machine.c_str(), static_cast<double>(cents) / 100.0);
    return Scrambled(json);
}

// The database's flush time: the median of one-row commits made one after another on one connection, each
// waiting for its WAL flush.
double FlushMicros(const std::string& uri) {
    pqxx::connection c(uri);
    pqxx::nontransaction n(c);
    n.exec("CREATE TABLE IF NOT EXISTS bench_flush (v BIGINT)");
    std::vector<double> each;
    for (int i = 0; i < 300; ++i) {
        auto t0 = Clock::now();
        n.exec("INSERT INTO bench_flush VALUES (" + std::to_string(i) + ")");
        each.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    n.exec("DROP TABLE bench_flush");
    return Percentile(each, 0.5);
}

// The I/O threads of the service: as tetherorb-services chooses by default (for SQLite one per processor,
// at most 8; for PostgreSQL at most 2), or $TETHERORB_BENCH_IO_THREADS.
int IoThreads(bool postgres = false) {
    if (const char* threads = std::getenv("TETHERORB_BENCH_IO_THREADS"))
        return std::max(1, std::atoi(threads));
    return DefaultIoThreads(postgres);
}

// `spawned` 0: the instances run in this program, each with its own storage (pool, group commit) and its
// own server, as tetherorb-services runs on PostgreSQL. 1: they are tetherorb-services processes, started
// with their defaults, each one's processor time read from /proc.
void BM_SubmitProcesses(benchmark::State& state) {
    Board& board = BoardOf(true);
    if (!board.storage) return state.SkipWithError(board.skip.c_str());
    const int processes = static_cast<int>(state.range(0));
    const bool spawned = state.range(1) == 1;
    const std::string program = spawned ? ServiceProgram() : std::string();
    if (spawned && program.empty())
        return state.SkipWithError("no tetherorb-services beside this program (build it, or set "
                                   "TETHERORB_BENCH_SERVICE)");
    const int clientsPerProcess = 16, perClient = 600, players = 400;
    static int64_t base = 900000000;
    for (auto _ : state) {
        // All of the instances raise the bests of one shared set of players, so their groups meet on the
        // same player and counter rows. Each starts its clients at its own place in the set: a player plays
        // on one device, behind a load balancer, so one player's scores do not arrive at every process in
        // the same instant (they still meet by chance).
        std::vector<std::unique_ptr<Storage>> storages; // the raw twin's
        std::vector<std::unique_ptr<Served>> served;
        std::vector<trials::ServiceProcess> children(spawned ? static_cast<size_t>(processes) : 0);
        std::vector<uint16_t> ports;
        auto stopChildren = [&] {
            for (auto& child : children)
                if (child.pid > 0) ::kill(child.pid, SIGTERM);
            for (auto& child : children) {
                if (child.pid > 0) ::waitpid(child.pid, nullptr, 0);
                if (child.drain.joinable()) child.drain.join();
                child.pid = -1;
            }
        };
        for (int p = 0; p < processes; ++p) {
            storages.push_back(OpenStorage(board.db, 8));
            if (!spawned) {
                served.push_back(std::make_unique<Served>(*storages.back(), IoThreads(/*postgres=*/true)));
                ports.push_back(served.back()->server->port());
                continue;
            }
            std::vector<std::string> args{"--port", "0", "--db", board.db};
            if (const char* threads = std::getenv("TETHERORB_BENCH_IO_THREADS"))
                args.insert(args.end(), {"--threads", threads});
            std::string why;
            auto& child = children[static_cast<size_t>(p)];
            if (!trials::StartService(program, args, child, why)) {
                stopChildren();
                return state.SkipWithError(why.c_str());
            }
            ports.push_back(child.port);
        }
        // Raw twin: the same new bests straight on the storages from as many threads, without HTTP.
        std::atomic<int64_t> next{base};
        auto t0 = Clock::now();
        {
            std::vector<std::thread> threads;
            for (int p = 0; p < processes; ++p)
                for (int c = 0; c < clientsPerProcess; ++c)
                    threads.emplace_back([&, p, c] {
                        for (int i = 0; i < perClient / 4; ++i)
                            storages[static_cast<size_t>(p)]->SubmitScore(
                                Machine(kPlayers + 1000 + (c * 31 + i + p * 100) % players), next++);
                    });
            for (auto& t : threads)
                t.join();
        }
        double rawRate = static_cast<double>(processes * clientsPerProcess * (perClient / 4)) /
                         std::chrono::duration<double>(Clock::now() - t0).count();

        // Where the processors went while the clients ran: the service instances, the load generator, the
        // database's server processes; in processors busy.
        std::vector<double> child0;
        for (auto& child : children)
            child0.push_back(ProcessCpuSeconds(child.pid));
        const double cluster0 = ClusterCpuSeconds(board.db), program0 = ProcessCpuSeconds();
        const int64_t load0 = g_loadCpuMicros;
        const auto began = Clock::now();
        std::atomic<int> failed{0};
        std::vector<std::vector<double>> each(static_cast<size_t>(processes));
        std::vector<double> seconds(static_cast<size_t>(processes));
        std::vector<std::thread> loads;
        for (int p = 0; p < processes; ++p)
            loads.emplace_back([&, p] {
                each[static_cast<size_t>(p)] = Load(
                    ports[static_cast<size_t>(p)], clientsPerProcess, perClient,
                    [&](int c, int i, std::mt19937&) {
                        return std::pair<std::string, std::string>(
                            "/gamestatic.asmx/GameStaticData20005",
                            SubmitBody(Machine(kPlayers + 1000 + (c * 31 + i + p * 100) % players), next++));
                    },
                    seconds[static_cast<size_t>(p)], failed);
            });
        for (auto& t : loads)
            t.join();
        const double wall = std::chrono::duration<double>(Clock::now() - began).count();
        const double loadCpu = static_cast<double>(g_loadCpuMicros - load0) / 1e6;
        if (spawned) {
            double all = 0;
            for (size_t p = 0; p < children.size(); ++p) {
                double share = (ProcessCpuSeconds(children[p].pid) - child0[p]) / wall;
                state.counters["p" + std::to_string(p) + "_cpus"] = share;
                all += share;
            }
            state.counters["service_cpus"] = all;
        } else {
            state.counters["service_cpus"] = (ProcessCpuSeconds() - program0 - loadCpu) / wall;
        }
        state.counters["load_cpus"] = loadCpu / wall;
        state.counters["pg_cpus"] = (ClusterCpuSeconds(board.db) - cluster0) / wall;
        state.counters["io_threads"] = IoThreads(/*postgres=*/true);
        served.clear();
        stopChildren();
        base = next + 1000;
        std::vector<double> all;
        for (auto& e : each)
            all.insert(all.end(), e.begin(), e.end());
        double longest = *std::max_element(seconds.begin(), seconds.end());
        double rate = static_cast<double>(all.size()) / longest;
        state.counters["submits_per_s"] = rate;
        // The instances' processor time per new best.
        state.counters["service_us"] = state.counters["service_cpus"] * wall * 1e6 / static_cast<double>(all.size());
        state.counters["p50_us"] = Percentile(all, 0.5);
        state.counters["p99_us"] = Percentile(all, 0.99);
        state.counters["raw_submits_per_s"] = rawRate;
        state.counters["ratio_rate"] = rate / rawRate;
        state.counters["failed"] = failed.load();
        state.counters["flush_us"] = FlushMicros(board.db);
    }
}

void BM_RankListBesideWrites(benchmark::State& state) {
    Board& board = BoardOf(false);
    if (!board.storage) return state.SkipWithError(board.skip.c_str());
    const int clients = static_cast<int>(state.range(0));
    const int perClient = std::max(200, 4000 / clients);
    static int64_t base = 70000000;
    auto rankList = [](int, int, std::mt19937& r) {
        return std::pair<std::string, std::string>("/gamestatic.asmx/GameStaticData20006",
                                                   Scrambled(R"({"KindID":8,"Machine":")" +
                                                             Machine(static_cast<int>(r() % kPlayers)) +
                                                             R"(","rankType":1})"));
    };
    for (auto _ : state) {
        Served served(*board.storage, IoThreads());
        uint16_t port = served.server->port();
        std::atomic<int> failed{0};
        // Raw twin: the same rank lists with no writes flowing.
        double quietSeconds = 0;
        auto quiet = Load(port, clients, perClient, rankList, quietSeconds, failed);

        // Writes at 1,000 a second, paced by the clock, while the rank lists run: as from players on many
        // devices, on 8 connections of their own, each at 125 a second (one connection alone cannot keep a
        // pace of 1 ms a write once the rank lists' queue makes a write take longer than that).
        constexpr int kWriters = 8;
        std::atomic<bool> reading{true};
        std::atomic<int> written{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w] {
                Client client(port);
                const auto interval = std::chrono::microseconds(1000 * kWriters);
                auto next = Clock::now() + std::chrono::microseconds(1000 * w);
                std::this_thread::sleep_until(next);
                for (int i = w; reading; i += kWriters) {
                    if (client.Post("/gamestatic.asmx/GameStaticData20005",
                                    SubmitBody(Machine(kPlayers + 5000 + i % 1000), base + i)) != 200)
                        ++failed;
                    ++written;
                    next += interval;
                    std::this_thread::sleep_until(next);
                }
            });
        auto began = Clock::now();
        const double program0 = ProcessCpuSeconds();
        const int64_t load0 = g_loadCpuMicros;
        double seconds = 0;
        auto beside = Load(port, clients, perClient, rankList, seconds, failed);
        reading = false;
        for (auto& t : writers)
            t.join();
        const double wall = std::chrono::duration<double>(Clock::now() - began).count();
        const double loadCpu = static_cast<double>(g_loadCpuMicros - load0) / 1e6;
        // The service's share of the processors (this program less the rank-list clients; the writers'
        // few requests stay in it) and the clients'.
        const double serviceCpu = ProcessCpuSeconds() - program0 - loadCpu;
        state.counters["service_cpus"] = serviceCpu / wall;
        state.counters["load_cpus"] = loadCpu / wall;
        double writeRate = written / wall;
        // The rank lists a second, and the service's processor time per request (rank lists and writes).
        state.counters["lists_per_s"] = static_cast<double>(beside.size()) / wall;
        state.counters["service_us"] = serviceCpu * 1e6 / static_cast<double>(beside.size() + written.load());
        base += 10000000;
        double p99 = Percentile(beside, 0.99), quietP99 = Percentile(quiet, 0.99);
        state.counters["p50_us"] = Percentile(beside, 0.5);
        state.counters["p99_us"] = p99;
        state.counters["writes_per_s"] = writeRate;
        state.counters["raw_p50_us"] = Percentile(quiet, 0.5);
        state.counters["raw_p99_us"] = quietP99;
        state.counters["ratio_p99"] = p99 / quietP99;
        state.counters["io_threads"] = IoThreads();
        state.counters["failed"] = failed.load();
    }
}

} // namespace

BENCHMARK(BM_SubmitProcesses)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"processes", "spawned"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankListBesideWrites)
    ->ArgsProduct({{1, 4, 16, 64}})
    ->ArgNames({"clients"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankList)
    ->ArgsProduct({{0, 1}, {1, 4}})
    ->ArgNames({"pg", "clients"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Submit)
    ->ArgsProduct({{0, 1}, {4, 16}})
    ->ArgNames({"pg", "clients"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
