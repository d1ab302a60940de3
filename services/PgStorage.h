// The data service's storage in PostgreSQL (libpqxx), for a deployment of several service processes behind a
// load balancer sharing one database. A new best locks the player's row, so two processes that take scores
// of the same player at once keep the counts right; bucket counts change by atomic upserts in a shard of
// the counts that the process holds alone (so processes do not queue for the hot counter rows), and every
// lock is taken in one global order, so processes never deadlock. Processes may start together: the schema
// step takes turns under an advisory lock. Each call takes a connection of a small pool (opened as needed),
// so calls from several threads run at once and their commits share the server's WAL flushes. A lost
// connection is dropped and another opened on demand.
//
// Scores are committed in groups by a thread of the storage's own: while one group's transaction runs, the
// submissions that arrive wait, and the next group takes them all in one transaction, so a busy board pays
// one WAL flush (and one hold of the hot counter rows) per group, not per score. SubmitScore returns, and
// SubmitScoreThen's `done` is called, only after the score's own group has committed; no thread waits per
// score for SubmitScoreThen, and the committing thread is woken once per group at most. The destructor
// commits the scores still waiting before it returns.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Storage.h"

namespace tetherorb::services {

class PgStorage final : public Storage {
public:
    // Connects with a libpq URI ("postgresql://user@host:port/db") and creates the tables when missing.
    explicit PgStorage(std::string uri, size_t connections = 8);
    ~PgStorage() override;

    std::string_view name() const override { return "postgresql"; }
    bool SubmitScore(const std::string& machine, int64_t cents) override;
    void SubmitScoreThen(const std::string& machine, int64_t cents, ScoreDone done) override;
    bool CommitsInTheBackground() const override { return true; }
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

    // Score groups that met a deadlock or a serialisation failure and were tried again: none while this
    // service's processes are the only writers.
    uint64_t RetriedGroups() const { return retriedGroups_.load(); }
    // The shard of the bucket counts this storage's groups change (one per process while there are
    // shards free).
    int32_t Shard() const { return shard_; }

private:
    struct Connection; // the libpqxx connection, kept out of this header
    template <typename F> auto WithConnection(F&& f);
    std::unique_ptr<Connection> Connect();
    struct PendingScore {
        std::string machine;
        int64_t cents = 0;
        ScoreDone done;
    };
    void CommitGroups();
    void CommitScores(std::vector<PendingScore>& group);

    std::string uri_;
    size_t maxConnections_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<Connection>> idle_;
    size_t open_ = 0;

    std::atomic<uint64_t> retriedGroups_{0};
    std::unique_ptr<Connection> shardHolder_; // holds the advisory lock of shard_
    int32_t shard_ = -1;

    std::mutex groupMutex_;
    std::condition_variable groupWaiting_; // the committer, idle, waits on it
    std::vector<PendingScore> waiting_;
    bool committerIdle_ = false;
    bool closing_ = false;
    std::thread committer_; // last: it uses everything above
};

} // namespace tetherorb::services
