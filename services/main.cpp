// tetherorb-services: the local reference implementation of the maker's data service (leaderboard,
// statistics, analytics records, the ad rule file) over HTTP on 127.0.0.1.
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
#include "ServiceOptions.h"

namespace {

// Takes the first base that is set: XDG_DATA_HOME, then HOME, then the working directory. A
// variable set to an empty string counts as unset, since joining onto an empty path would give a
// relative folder. With only HOME=/home/u the result is /home/u/.local/share/Tetherorb/services.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "Tetherorb" / "services";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "Tetherorb" / "services";
    return std::filesystem::current_path() / "tetherorb-services-data";
}

std::mutex g_logMutex;

// The stamp is in UTC. Lines go to stderr, which keeps them out of the records that --events-since
// prints on stdout.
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
    ServiceOptions options;
    // A returned status ends the run with that exit code; an empty one lets it go on.
    if (auto status = ParseServiceOptions(argc, argv, options, std::cout, std::cerr)) return *status;
    ServerOptions& server = options.server;
    std::string db = options.db;
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    if (db.empty()) db = (dataDir / "services.db").string();
    if (options.handler.picturesFolder.empty()) options.handler.picturesFolder = dataDir / "pictures";
    std::optional<int64_t> since;
    if (!options.eventsSince.empty()) {
        // Parsed before the storage is opened, so a mistyped time ends the run without creating or
        // touching a database.
        since = ParseIsoTime(options.eventsSince);
        if (!since) {
            std::fprintf(stderr,
                         "tetherorb-services: --events-since: \"%s\" is not an ISO time such as "
                         "2024-05-01T12:00:00\n",
                         options.eventsSince.c_str());
            return kUsageError;
        }
    }
    try {
        bool postgresUri = IsPostgresUri(db);
        server.storageThreads =
            options.storageThreads >= 0 ? options.storageThreads : DefaultStorageThreads(postgresUri);
        // Waiting storage threads cost little; connections cost the database, so at most 8 per process.
        // SQLite reads on the thread that makes the call: a reading connection for each.
        int connections =
            postgresUri ? server.storageThreads : std::max(server.threads, server.storageThreads);
        // The clamp comes before the cast: 0 becomes 1, 4 stays 4 and 16 becomes 8.
        auto storage = OpenStorage(db, static_cast<size_t>(std::clamp(connections, 1, 8)));
        if (since) {
            // In pages, so a large table never sits in memory at once.
            for (int64_t afterId = 0;;) {
                std::vector<AnalyticsRecord> page = storage->AnalyticsSince(*since, afterId, 1000);
                for (const AnalyticsRecord& r : page)
                    std::printf("%s\n", EventLine(r).c_str());
                // A short page is the last one. With 2000 matching records the third page is
                // empty, and leaving here keeps back() from being called on it.
                if (page.size() < 1000) break;
                afterId = page.back().id;
            }
            return 0;
        }
        // The handler refers to the storage and the server to the handler, so this order of
        // declaration matters: locals are destroyed in reverse, the storage last.
        ServiceHandler service(*storage, options.handler, LogLine);
        HttpServer http(service, server);
        http.StopOnSignals();
        bool postgres = storage->name() == "postgresql";
        // StartService in the trials searches stderr for this wording and reads the port right
        // after the address, so keep both in step. A PostgreSQL URI can hold a password, so only a
        // file path is logged.
        LogLine("listening on http://" + server.address + ":" + std::to_string(http.port()) + " with " +
                std::string(storage->name()) + (postgres ? "" : " at " + db));
        if (!options.handler.webFolder.empty())
            LogLine("the game in a browser: open http://" + server.address + ":" + std::to_string(http.port()) +
                    "/");
        http.Run();
        LogLine("stopped; every answered write is stored");
    } catch (const std::exception& e) {
        LogLine(std::string("cannot start: ") + e.what());
        return 1;
    }
    return 0;
}
