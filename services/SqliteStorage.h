// The data service's storage in one SQLite file (WAL, synchronous NORMAL: a committed transaction survives
// the process being killed). One process at a time. Writes go through one connection and are serialised;
// reads take read-only connections of a small pool, so a rank list never waits behind a write. The file is
// made readable by its owner alone (0600).
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "Storage.h"

struct sqlite3;

namespace tetherorb::services {

class SqliteStorage final : public Storage {
public:
    // Opens (and creates) the file; StorageError when it cannot.
    // `readers`: the most read-only connections open at once.
    explicit SqliteStorage(const std::filesystem::path& file, size_t readers = 8);
    ~SqliteStorage() override;

    std::string_view name() const override { return "sqlite"; }
    bool ReadsWithoutWaiting() const override { return true; } // each reading thread has a connection
    bool SubmitScore(const std::string& machine, int64_t cents) override;
    PlayerRecord SetNickName(const std::string& machine, const std::string& nickName) override;
    PlayerRecord SetCountry(const std::string& machine, int32_t country) override;
    PlayerRecord Player(const std::string& machine) override;
    RankBoard Board(const std::string& machine, size_t limit) override;
    int32_t RankOf(int64_t cents) override;
    void StoreStatistic(uint32_t key, const std::string& machine, const std::string& json) override;
    void StoreAnalytics(const std::string& machine, const std::string& mainKey,
                        const std::string& json) override;
    std::vector<AnalyticsRecord> AnalyticsSince(int64_t sinceMicros, int64_t afterId, size_t limit) override;
    int64_t CountRows(std::string_view table) override;

    struct ReadStatements;

private:
    struct Statements;
    struct Reader;
    void Exec(const char* sql);
    std::unique_ptr<Reader> OpenReader();
    template <typename F> auto Read(F&& f);

    std::filesystem::path file_;
    std::mutex mutex_; // the writer
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;

    size_t maxReaders_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Reader>> idleReaders_;
    size_t openReaders_ = 0;
};

} // namespace tetherorb::services
