// tetherorb-services: the local reference implementation of the maker's data service (leaderboard,
// statistics, analytics records, the ad rule file) over HTTP on 127.0.0.1.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "EventsQuery.h"
#include "HttpServer.h"
#include "OpenStorage.h"
#include "ServiceHandler.h"

namespace {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "Tetherorb" / "services";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "Tetherorb" / "services";
    return std::filesystem::current_path() / "tetherorb-services-data";
}

std::mutex g_logMutex;

void LogLine(const std::string& line) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::gmtime(&now));
    std::lock_guard lock(g_logMutex);
    std::fprintf(stderr, "%s tetherorb-services: %s\n", stamp, line.c_str());
}

} // namespace

int main(int argc, char** argv) {
    using namespace tetherorb::services;
    CLI::App cli{
        "tetherorb-services: the leaderboard, statistics, analytics and ad-rule service of Tetherorb."};
    ServerOptions server;
    HandlerOptions handler;
    std::string db, dataDir, adRules;
    cli.add_option("--port", server.port, "TCP port to listen on (0: any free port, printed at start)")
        ->capture_default_str();
    cli.add_option("--address", server.address, "Address to listen on")->capture_default_str();
    cli.add_option(
        "--db", db,
        "Storage: an SQLite file (default DATA-DIR/services.db) or a postgresql://user@host:port/db URI "
        "shared by several service processes");
    cli.add_option("--data-dir", dataDir,
                   "Folder of the SQLite file (default $XDG_DATA_HOME/Tetherorb/services)");
    cli.add_option("--ad-rules", adRules, "The ad rule file served at /Config/8/1/ADRuleCfg_Android.json")
        ->check(CLI::ExistingFile);
    std::string pictures;
    cli.add_option("--pictures", pictures,
                   "Folder of the PNG and JPEG pictures served at /pictures/NAME (default DATA-DIR/pictures)");
    cli.add_option("--threads", server.threads, "I/O threads")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    int storageThreads = -1;
    cli.add_option("--storage-threads", storageThreads,
                   "Threads (and PostgreSQL connections) for storage calls; 0: on the I/O thread "
                   "(default: 0 for SQLite, 32 for PostgreSQL)")
        ->check(CLI::Range(0, 64));
    cli.add_option("--cpu", server.cpu, "Pin the I/O threads to this processor (-1: any)")
        ->capture_default_str();
    cli.add_option("--list-size", handler.listSize, "Entries of a rank list")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    cli.add_option("--body-limit", server.bodyLimit, "Largest request body in bytes")->capture_default_str();
    std::string eventsSince;
    cli.add_option("--events-since", eventsSince,
                   "Print the analytics records stored since ISO-TIME (UTC, e.g. 2024-05-01T12:00:00), one "
                   "JSON object a line, and exit");
    CLI11_PARSE(cli, argc, argv);

    if (db.empty())
        db = ((dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir)) / "services.db").string();
    handler.adRulesFile = adRules;
    handler.picturesFolder = pictures.empty()
                                 ? (dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir)) / "pictures"
                                 : std::filesystem::path(pictures);
    try {
        bool postgresUri = db.starts_with("postgresql://") || db.starts_with("postgres://");
        server.storageThreads = storageThreads >= 0 ? storageThreads : postgresUri ? 32 : 0;
        // Waiting storage threads cost little; connections cost the database, so at most 8 per process.
        auto storage = OpenStorage(db, static_cast<size_t>(std::clamp(server.storageThreads, 1, 8)));
        if (!eventsSince.empty()) {
            std::optional<int64_t> since = ParseIsoTime(eventsSince);
            if (!since) {
                std::fprintf(stderr,
                             "--events-since: \"%s\" is not an ISO time such as 2024-05-01T12:00:00\n",
                             eventsSince.c_str());
                return 2;
            }
            // In pages, so a large table never sits in memory at once.
            for (int64_t afterId = 0;;) {
                std::vector<AnalyticsRecord> page = storage->AnalyticsSince(*since, afterId, 1000);
                for (const AnalyticsRecord& r : page)
                    std::printf("%s\n", EventLine(r).c_str());
                if (page.size() < 1000) break;
                afterId = page.back().id;
            }
            return 0;
        }
        ServiceHandler service(*storage, handler, LogLine);
        HttpServer http(service, server);
        http.StopOnSignals();
        bool postgres = storage->name() == "postgresql";
        LogLine("listening on http://" + server.address + ":" + std::to_string(http.port()) + " with " +
                std::string(storage->name()) + (postgres ? "" : " at " + db));
        http.Run();
        LogLine("stopped; every answered write is stored");
    } catch (const std::exception& e) {
        LogLine(std::string("cannot start: ") + e.what());
        return 1;
    }
    return 0;
}
