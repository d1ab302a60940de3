// tetherorb-stop-trials: stops a running tetherorb-services under load, again and again, and checks what
// the clients were told against what was stored.
//
// Each trial starts the service on a free port over an SQLite file (or, with --db, on one PostgreSQL
// database, each trial's players its own), lets `--clients` connections raise
// their own player's score by one point a request, and after a random number of answers sends the signal
// (SIGTERM, SIGKILL, or both in turns). Every client stops at its first request without an answer. Then
// the file is opened and each player's best compared with the last score its client saw answered:
//   SIGTERM: equal; the service answers every request it read before it exits 0 (a stored score that was
//            never answered, or an answered one missing, is a failure).
//   SIGKILL: equal or one point more (the request in flight may have been committed); never less.
// Prints one line per trial and a summary; exits 0 when every trial held, 1 otherwise, 2 for a bad command
// line.
#include <CLI/CLI.hpp>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "OpenStorage.h"
#include "datanet/NetMgr.h"
#include "trials/ServiceProcess.h"

namespace {

using tetherorb::services::trials::ServiceProcess;
using tetherorb::services::trials::StartService;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

std::string Scrambled(std::string json) {
    Halvard::DataNet::NetMgr::MapperBuffer(std::span(reinterpret_cast<uint8_t*>(json.data()), json.size()));
    return json;
}

// This run's (a shared database keeps the players of earlier runs), then the trial's and the client's.
std::string Machine(int trial, int client) {
    static const unsigned run = static_cast<unsigned>(::getpid());
    char buffer[33];
    std::snprintf(buffer, sizeof buffer, "%08x%08x%016x", run, trial, client);
    return buffer;
}

// One client: raises its player's score until a request goes unanswered; the last answered score.
int RaiseUntilUnanswered(uint16_t port, const std::string& machine, std::atomic<int>& answered) {
    int last = 0;
    try {
        boost::asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        socket.set_option(tcp::no_delay(true));
        beast::flat_buffer buffer;
        for (int points = 1;; ++points) {
            http::request<http::string_body> request(http::verb::post, "/gamestatic.asmx/GameStaticData20005",
                                                     11);
            request.set(http::field::host, "127.0.0.1");
            request.keep_alive(true);
            request.body() =
                Scrambled(R"({"KindID":8,"Machine":")" + machine + R"(","NickName":"","RankType":1,"Num":)" +
                          std::to_string(points) + "}");
            request.prepare_payload();
            http::write(socket, request);
            http::response<http::string_body> answer;
            http::read(socket, buffer, answer);
            if (answer.result_int() != 200) break;
            last = points;
            ++answered;
            if (!answer.keep_alive()) break;
        }
    } catch (const std::exception&) {
        // Refused, reset or closed: the request in flight got no answer.
    }
    return last;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"tetherorb-stop-trials: stop tetherorb-services under load and check every answer against "
                 "the stored scores"};
    cli.option_defaults()->take_last();
    std::string service = "build/services/tetherorb-services";
    int trials = 50, clients = 64;
    std::string signalName = "TERM";
    unsigned seed = 1;
    std::string folder, sharedDb;
    cli.add_option("--service", service, "The tetherorb-services program")->capture_default_str();
    cli.add_option("--trials", trials, "Trials")->check(CLI::Range(1, 100000))->capture_default_str();
    cli.add_option("--clients", clients, "Client connections")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    cli.add_option("--signal", signalName, "TERM, KILL, or BOTH (in turns)")
        ->check(CLI::IsMember({"TERM", "KILL", "BOTH"}))
        ->capture_default_str();
    cli.add_option("--seed", seed, "Seed of the random stop points")->capture_default_str();
    cli.add_option("--folder", folder, "Where the trials' SQLite files go (default: a temporary folder)");
    cli.add_option("--db", sharedDb, "A PostgreSQL URI for every trial instead of an SQLite file each");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "tetherorb-stop-trials: %s\nRun with --help for more information.\n", e.what());
        return 2;
    }
    std::filesystem::path dir = folder;
    bool temporary = folder.empty();
    if (temporary) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tetherorb-stop-trials-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "tetherorb-stop-trials: no temporary folder\n");
            return 1;
        }
        dir = pattern;
    }
    std::mt19937 random(seed);
    int failedTrials = 0;
    long answeredTotal = 0, inFlightCommitted = 0;
    for (int trial = 0; trial < trials; ++trial) {
        bool kill = signalName == "KILL" || (signalName == "BOTH" && trial % 2 == 1);
        std::string db = sharedDb.empty() ? (dir / ("trial-" + std::to_string(trial) + ".db")).string() : sharedDb;
        ServiceProcess s;
        std::string why;
        if (!StartService(service, {"--port", "0", "--db", db, "--threads", "4"}, s, why)) {
            std::fprintf(stderr, "trial %d: %s\n", trial, why.c_str());
            if (s.pid > 0) ::kill(s.pid, SIGKILL), ::waitpid(s.pid, nullptr, 0);
            if (s.drain.joinable()) s.drain.join();
            return 1;
        }
        std::atomic<int> answered{0};
        std::vector<int> last(static_cast<size_t>(clients), 0);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                last[static_cast<size_t>(c)] = RaiseUntilUnanswered(s.port, Machine(trial, c), answered);
            });
        // The stop comes after a random number of answers, not after a time.
        int stopAfter = clients + static_cast<int>(random() % static_cast<unsigned>(clients * 30));
        while (answered < stopAfter)
            std::this_thread::yield();
        ::kill(s.pid, kill ? SIGKILL : SIGTERM);
        for (auto& t : threads)
            t.join();
        int status = 0;
        ::waitpid(s.pid, &status, 0);
        s.drain.join();

        int lost = 0, unanswered = 0, plus = 0;
        auto storage = tetherorb::services::OpenStorage(db);
        for (int c = 0; c < clients; ++c) {
            int64_t best = storage->Player(Machine(trial, c)).bestCents.value_or(0) / 100;
            int64_t acked = last[static_cast<size_t>(c)];
            if (best < acked) ++lost;
            if (best == acked + 1) ++plus;
            if (best > acked + (kill ? 1 : 0)) ++unanswered;
        }
        storage.reset();
        bool cleanExit = kill ? (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                              : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
        bool held = lost == 0 && unanswered == 0 && cleanExit;
        failedTrials += held ? 0 : 1;
        answeredTotal += answered;
        if (kill) inFlightCommitted += plus;
        std::printf("trial %d %s: %d answered, lost %d, committed unanswered %d%s%s\n", trial,
                    kill ? "SIGKILL" : "SIGTERM", answered.load(), lost, kill ? 0 : unanswered,
                    kill ? (", in flight and stored " + std::to_string(plus)).c_str() : "",
                    cleanExit ? "" : ", the service did not exit as it should");
        std::error_code ec;
        if (sharedDb.empty())
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(db + suffix, ec);
    }
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::printf("%d of %d trials held (%ld answers; %ld requests in flight at a SIGKILL were stored)\n",
                trials - failedTrials, trials, answeredTotal, inFlightCommitted);
    return failedTrials == 0 ? 0 : 1;
}
