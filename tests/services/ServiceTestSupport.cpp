/*
 * Gives each test storage a place of its own: a file in a temporary folder for SQLite, or a newly
 * created database for PostgreSQL. The constructor finds a server, creates the database and opens
 * it on request; the destructor closes the storage before it drops the database. When no server is
 * found or the database cannot be created, the reason is left in skip_ for the test to report.
 */
#include "ServiceTestSupport.h"

#include <pqxx/pqxx>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include "OpenStorage.h"
#include "support/PgThrowaway.h"

namespace services_test {

std::optional<std::string> PostgresServer(std::string& whyNot) {
    if (const char* uri = std::getenv("TETHERORB_TEST_POSTGRES"); uri && *uri) return std::string(uri);
    // Built on the first call that gets here and shared by later ones; a failed start is kept too,
    // so its error is reported again without another try.
    static test_support::PgThrowaway cluster;
    if (cluster.uri().empty()) {
        whyNot =
            "PostgreSQL could not be started for this test (scripts/pg-throwaway.sh: " + cluster.error() +
            ")";
        return std::nullopt;
    }
    return cluster.uri();
}

TestStorage::TestStorage(Backend backend, bool open) {
    if (backend == Backend::Sqlite) {
        db_ = (folder_.Path() / "services.db").string();
        storage_ = tetherorb::services::OpenStorage(db_);
        return;
    }
    auto server = PostgresServer(skip_);
    if (!server) return;
    server_ = *server;
    static std::atomic<int> serial{0};
    database_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + "_" +
                std::to_string(std::random_device{}() % 100000);
    try {
        pqxx::connection c(server_);
        // PostgreSQL refuses CREATE DATABASE inside a transaction block, so this runs without one.
        pqxx::nontransaction n(c);
        n.exec("CREATE DATABASE " + database_);
    } catch (const std::exception& e) {
        skip_ = std::string("PostgreSQL is there but a test database could not be made: ") + e.what();
        // The empty name tells the destructor that there is nothing to drop.
        database_.clear();
        return;
    }
    // Swaps the name after the last slash, so a URI ending in /postgres ends in, say, /t_12_0_345.
    auto slash = server_.rfind('/');
    db_ = server_.substr(0, slash + 1) + database_;
    if (open) storage_ = tetherorb::services::OpenStorage(db_);
}

TestStorage::~TestStorage() {
    storage_.reset();
    if (database_.empty()) return;
    // An exception leaving a destructor would end the test process, so a failed drop is ignored.
    try {
        pqxx::connection c(server_);
        pqxx::nontransaction n(c);
        n.exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
}

std::unique_ptr<tetherorb::services::Storage> TestStorage::OpenAnother() const {
    return tetherorb::services::OpenStorage(db_);
}

} // namespace services_test
