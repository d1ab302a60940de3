/*
 * Turns the command line into ServiceOptions with CLI11. Some options write straight into the
 * result; others go through local variables of a wider or simpler type and are copied over once
 * the parse has succeeded. Defaults that depend on other options, such as the I/O threads with
 * PostgreSQL, are settled after the parse. The result is either nothing, meaning go on, or the
 * status to exit with.
 */
#include "ServiceOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <thread>

#include "OpenStorage.h"

namespace tetherorb::services {

int DefaultIoThreads(bool postgres) {
    // hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1.
    // With 16 processors this gives 8, or 2 for PostgreSQL.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, postgres ? 2 : 8);
}

int DefaultStorageThreads(bool postgres) {
    return postgres ? 32 : 2;
}

std::optional<int> ParseServiceOptions(int argc, const char* const* argv, ServiceOptions& options,
                                       std::ostream& out, std::ostream& err) {
    CLI::App cli{
        "tetherorb-services: the leaderboard, statistics, analytics and ad-rule service of Tetherorb."};
    // Must come before the first add_option, because an option copies these defaults when it is
    // created.
    cli.option_defaults()->take_last();
    ServerOptions& server = options.server;
    HandlerOptions& handler = options.handler;
    // Set before the parse, so a given --threads overwrites it. The storage isn't known yet, so
    // the PostgreSQL default is applied further down.
    server.threads = DefaultIoThreads();
    // Signed, so that a negative number is refused instead of wrapping around to a huge one.
    int port = server.port;
    int64_t bodyLimit = static_cast<int64_t>(server.bodyLimit);
    // At least 1, so that the range of --cpu always includes processor 0.
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    std::string adRules, pictures, web;
    // Negative means not given. The range check below applies to values from the command line, so
    // a user can't enter -1, while 0 is a real limit.
    double maxScore = -1;

    // The range makes the later cast to uint16_t lossless.
    cli.add_option("--port", port, "TCP port to listen on (0: any free port, printed at start)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    cli.add_option("--address", server.address, "Address to listen on")->capture_default_str();
    cli.add_option(
        "--db", options.db,
        "Storage: an SQLite file (default DATA-DIR/services.db) or a postgresql://user@host:port/db URI "
        "shared by several service processes");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the SQLite file (default $XDG_DATA_HOME/Tetherorb/services)");
    // Empty serves none, so that a configuration file can leave it unset.
    cli.add_option("--ad-rules", adRules,
                   "The ad rule file served at /Config/8/1/ADRuleCfg_Android.json (empty: none)")
        ->check(CLI::Validator(
            [](std::string& file) { return file.empty() ? std::string() : CLI::ExistingFile(file); }, "FILE"));
    cli.add_option("--pictures", pictures,
                   "Folder of the PNG and JPEG pictures served at /pictures/NAME (default DATA-DIR/pictures)");
    cli.add_option("--web", web, "Folder of the game's browser build (scripts/web.sh), served at / (default: none)")
        ->check(CLI::ExistingDirectory);
    // The option is kept so that its count can be asked after the parse: the value alone can't
    // tell a given --threads 8 from a default of 8.
    CLI::Option* threads =
        cli.add_option("--threads", server.threads,
                       "I/O threads (default: one per processor, at most 8; at most 2 with PostgreSQL)")
            ->check(CLI::Range(1, 64));
    // The initial -1 lies outside this range on purpose: it isn't checked when the option is
    // absent, and so still marks it as not given.
    cli.add_option("--storage-threads", options.storageThreads,
                   "Threads (and PostgreSQL connections) for storage calls; 0: on the I/O thread "
                   "(default: 2 for SQLite, whose rank lists read on the I/O threads; 32 for PostgreSQL)")
        ->check(CLI::Range(0, 64));
    cli.add_option("--cpu", server.cpu,
                   "Pin the I/O threads to this processor, 0 to " + std::to_string(processors - 1) +
                       " (-1: any)")
        ->check(CLI::Range(-1, processors - 1))
        ->capture_default_str();
    cli.add_option("--list-size", handler.listSize, "Entries of a rank list")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    // The upper end, 1 << 30, also fits a 32-bit size_t, so the cast after the parse loses
    // nothing.
    cli.add_option("--body-limit", bodyLimit, "Largest request body in bytes (1 to 1073741824)")
        ->check(CLI::Range(int64_t{1}, int64_t{1} << 30))
        ->capture_default_str();
    cli.add_option("--max-score", maxScore, "Refuse (422) scores above this many points (default: no limit)")
        ->check(CLI::Range(0.0, 1e9));
    // Kept as text; this function doesn't check that it is a time.
    cli.add_option("--events-since", options.eventsSince,
                   "Print the analytics records stored since ISO-TIME (UTC, e.g. 2024-05-01T12:00:00), one "
                   "JSON object a line, and exit");
    // CallForHelp derives from ParseError in CLI11, so it has to be caught first; otherwise --help
    // would end as a usage error. For it, cli.exit prints the help to `out` and returns 0.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "tetherorb-services: " << e.what() << "\nRun with --help for more information.\n";
        return kUsageError;
    }
    // Unless the storage calls were put on the I/O threads (--storage-threads 0).
    if (threads->count() == 0 && IsPostgresUri(options.db) && options.storageThreads != 0)
        server.threads = DefaultIoThreads(/*postgres=*/true);
    // From here on the checked locals are copied into the options. An early return above leaves
    // these fields as they were.
    server.port = static_cast<uint16_t>(port);
    server.bodyLimit = static_cast<size_t>(bodyLimit);
    handler.adRulesFile = adRules;
    handler.picturesFolder = pictures;
    handler.webFolder = web;
    // Adding 0.5 before the cut to an integer rounds to the nearest hundredth: 0.29 * 100 is
    // slightly below 29 in double and would otherwise become 28. The largest value accepted, 1e9
    // points, is 1e11 hundredths, well within int64_t.
    if (maxScore >= 0) handler.limits.maxCents = static_cast<int64_t>(maxScore * 100.0 + 0.5);
    return std::nullopt;
}

} // namespace tetherorb::services
