// Storage for the service tests: an SQLite file in a temporary folder, or a fresh database in the
// PostgreSQL cluster that scripts/test.sh started ($TETHERORB_TEST_POSTGRES). Without that variable the
// test process starts a throwaway cluster of its own with scripts/pg-throwaway.sh; when PostgreSQL cannot
// be started at all, the PostgreSQL cases skip and say why.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Storage.h"
#include "support/TempFolder.h"

namespace services_test {

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}
// The backend's name in test listings, instead of a dump of its bytes.
inline void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "Sqlite" : "Postgres");
}

// The URI of a running cluster's maintenance database, or none with the reason.
std::optional<std::string> PostgresServer(std::string& whyNot);

// A storage of the backend on an empty database; null (and the reason) when PostgreSQL is not there.
// With `open` false the database is made but no storage opened on it (get() is then null on success too:
// check skipReason()).
class TestStorage {
public:
    explicit TestStorage(Backend backend, bool open = true);
    bool ready() const { return skip_.empty(); }
    ~TestStorage();
    tetherorb::services::Storage* get() { return storage_.get(); }
    // The database's address (a file path or a URI), for a second process or connection.
    const std::string& db() const { return db_; }
    std::unique_ptr<tetherorb::services::Storage> OpenAnother() const;
    const std::string& skipReason() const { return skip_; }

private:
    test_support::TempFolder folder_{"services"};
    std::string db_, database_, server_, skip_;
    std::unique_ptr<tetherorb::services::Storage> storage_;
};

// GTEST_SKIP from the test body when the storage could not be made.
#define SERVICES_REQUIRE_STORAGE(s)                                                                          \
    do {                                                                                                     \
        if (!(s).ready()) GTEST_SKIP() << (s).skipReason();                                                  \
    } while (0)

} // namespace services_test
