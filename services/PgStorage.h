// The data service's storage in PostgreSQL (libpqxx), for a deployment of several service processes behind a
// load balancer sharing one database. A new best locks the player's row, so two processes that take scores
// of the same player at once keep the counts right; bucket counts change by atomic upserts. One connection
// per process; calls from several threads are serialised. A lost connection is opened again on the next
// call.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Storage.h"

namespace tetherorb::services {

class PgStorage final : public Storage {
public:
    // Connects with a libpq URI ("postgresql://user@host:port/db") and creates the tables when missing.
    explicit PgStorage(std::string uri);
    ~PgStorage() override;

    std::string_view name() const override { return "postgresql"; }
    bool SubmitScore(const std::string& machine, int64_t cents) override;
    PlayerRecord SetNickName(const std::string& machine, const std::string& nickName) override;
    PlayerRecord SetCountry(const std::string& machine, int32_t country) override;
    PlayerRecord Player(const std::string& machine) override;
    RankBoard Board(const std::string& machine, size_t limit) override;
    int32_t RankOf(int64_t cents) override;
    void StoreStatistic(uint32_t key, const std::string& machine, const std::string& json) override;
    void StoreAnalytics(const std::string& machine, const std::string& mainKey,
                        const std::string& json) override;
    int64_t CountRows(std::string_view table) override;

private:
    struct Connection; // the libpqxx connection, kept out of this header
    template <typename F> auto WithConnection(F&& f);
    void Connect();

    std::string uri_;
    std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
};

} // namespace tetherorb::services
