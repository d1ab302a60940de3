// The data service's storage in one SQLite file (WAL, synchronous NORMAL: a committed transaction survives
// the process being killed). One process at a time; calls from several threads are serialised.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "Storage.h"

struct sqlite3;

namespace tetherorb::services {

class SqliteStorage final : public Storage {
public:
    // Opens (and creates) the file; StorageError when it cannot.
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;

    std::string_view name() const override { return "sqlite"; }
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

private:
    struct Statements;
    int32_t RankOfLocked(int64_t cents);
    PlayerRecord PlayerLocked(const std::string& machine);
    void Exec(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
};

} // namespace tetherorb::services
