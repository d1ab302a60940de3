#include "ServiceTestSupport.h"

#include <pqxx/pqxx>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include "OpenStorage.h"

namespace services_test {

namespace {

std::string Run(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
    status = pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// A cluster of this test process, stopped and removed when the process ends.
struct OwnCluster {
    std::string dir, uri, error;
    OwnCluster() {
        dir = (std::filesystem::temp_directory_path() / ("tetherorb-pg-test-" + std::to_string(getpid()) +
                                                         "-" + std::to_string(std::random_device{}())))
                  .string();
        int status = 0;
        std::string script = std::string(TETHERORB_SOURCE_DIR) + "/scripts/pg-throwaway.sh";
        uri = Run("bash '" + script + "' start '" + dir + "' 2>&1", status);
        if (status != 0) {
            error = uri;
            uri.clear();
        }
    }
    ~OwnCluster() {
        int status = 0;
        Run("bash '" + std::string(TETHERORB_SOURCE_DIR) + "/scripts/pg-throwaway.sh' stop '" + dir + "'",
            status);
    }
};

} // namespace

std::optional<std::string> PostgresServer(std::string& whyNot) {
    if (const char* uri = std::getenv("TETHERORB_TEST_POSTGRES"); uri && *uri) return std::string(uri);
    static OwnCluster cluster;
    if (cluster.uri.empty()) {
        whyNot =
            "PostgreSQL could not be started for this test (scripts/pg-throwaway.sh: " + cluster.error + ")";
        return std::nullopt;
    }
    return cluster.uri;
}

TestStorage::TestStorage(Backend backend) {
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
        pqxx::nontransaction n(c);
        n.exec("CREATE DATABASE " + database_);
    } catch (const std::exception& e) {
        skip_ = std::string("PostgreSQL is there but a test database could not be made: ") + e.what();
        database_.clear();
        return;
    }
    auto slash = server_.rfind('/');
    db_ = server_.substr(0, slash + 1) + database_;
    storage_ = tetherorb::services::OpenStorage(db_);
}

TestStorage::~TestStorage() {
    storage_.reset();
    if (database_.empty()) return;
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
