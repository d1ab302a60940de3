// The command line of tetherorb-services: its options, their defaults, and a plain message for every value
// that cannot be used. The same rules as the game's: 0 after --help, 2 for a command line that cannot be
// used (with one message on the error stream), and an option given twice takes its last value.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "HttpServer.h"
#include "ServiceHandler.h"

namespace tetherorb::services {

struct ServiceOptions {
    ServerOptions server;
    HandlerOptions handler;
    std::string db;          // empty: DATA-DIR/services.db
    std::string dataDir;     // empty: the per-user data folder
    int storageThreads = -1; // -1: 2 for SQLite, 32 for PostgreSQL
    std::string eventsSince;
};

inline constexpr int kUsageError = 2;

// The I/O threads when --threads is not given: one per processor, at most 8. With PostgreSQL (and its
// storage threads) the I/O threads only read and write HTTP, which 2 keep up with; more would only cost
// processor time in hand-offs between them, time that the processes sharing a machine need.
int DefaultIoThreads(bool postgres = false);
// The storage threads when --storage-threads is not given: SQLite's writes (one at a time in any case) on 2,
// so that a rank list read on an I/O thread never waits behind a write; PostgreSQL's calls on 32.
int DefaultStorageThreads(bool postgres);

// Fills `options` from the command line. None: go on and serve; a status: exit with it (after --help, or
// a command line that cannot be used, whose message went to `err`).
std::optional<int> ParseServiceOptions(int argc, const char* const* argv, ServiceOptions& options,
                                       std::ostream& out, std::ostream& err);

} // namespace tetherorb::services
