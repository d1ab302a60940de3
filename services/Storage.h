// What the data service keeps: players (machine id, nickname, country, best score), the statistics records
// and the analytics records. Two back ends implement it: SQLite in one file (one process) and PostgreSQL
// (several service processes sharing one database).
//
// Scores are kept in hundredths (the client sends two decimals). A player's best score only ever goes up.
// The rank of a score is 1 + the number of players with a higher best; it is found from per-bucket counts
// kept beside the players, never by walking the board (see internal/RankBuckets.h). Every write is
// committed before the call returns, so a write the service has answered survives the process being killed.
// Failures of the database are thrown as StorageError.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tetherorb::services {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PlayerRecord {
    std::string machine;
    std::optional<std::string> nickName;
    int32_t country = 0;
    std::optional<int64_t> bestCents; // none: no score submitted yet
};

struct RankRow {
    int32_t rank = 0; // 0: not on the board
    PlayerRecord player;
};

// One analytics record as it arrived: its unscrambled JSON and when it was stored (UTC microseconds).
struct AnalyticsRecord {
    int64_t id = 0;
    int64_t receivedMicros = 0;
    std::string machine;
    std::string mainKey;
    std::string json;
};

struct RankBoard {
    std::vector<RankRow> top; // best first
    RankRow own;
};

class Storage {
public:
    virtual ~Storage() = default;
    virtual std::string_view name() const = 0;

    // True when the score became the player's best (a new player's first score included).
    virtual bool SubmitScore(const std::string& machine, int64_t cents) = 0;
    // The same, answered through `done` once the score is committed: `error` empty and whether the best
    // rose, or the failure. A storage that commits in the background (CommitsInTheBackground) returns at once
    // and calls `done` on its committing thread, which must not wait there for another of its submissions;
    // any other calls it before returning.
    using ScoreDone = std::function<void(bool raised, const std::string& error)>;
    virtual void SubmitScoreThen(const std::string& machine, int64_t cents, ScoreDone done) {
        bool raised = false;
        std::string error;
        try {
            raised = SubmitScore(machine, cents);
        } catch (const StorageError& e) {
            error = e.what();
        }
        done(raised, error);
    }
    virtual bool CommitsInTheBackground() const { return false; }
    // Whether Board and Player answer from this process's own files without waiting for a writer or a
    // server, so that a thread serving many connections may call them.
    virtual bool ReadsWithoutWaiting() const { return false; }
    virtual PlayerRecord SetNickName(const std::string& machine, const std::string& nickName) = 0;
    virtual PlayerRecord SetCountry(const std::string& machine, int32_t country) = 0;
    virtual PlayerRecord Player(const std::string& machine) = 0;
    // The first `limit` players by best score, and the asking player's own row.
    virtual RankBoard Board(const std::string& machine, size_t limit) = 0;
    // 1 + the number of players whose best is above `cents`.
    virtual int32_t RankOf(int64_t cents) = 0;

    virtual void StoreStatistic(uint32_t key, const std::string& machine, const std::string& json) = 0;
    virtual void StoreAnalytics(const std::string& machine, const std::string& mainKey,
                                const std::string& json) = 0;
    // The analytics records stored at or after the time with an id above afterId, oldest first, at most
    // `limit` of them.
    virtual std::vector<AnalyticsRecord> AnalyticsSince(int64_t sinceMicros, int64_t afterId, size_t limit) = 0;
    // Rows of a table ("players", "statistics", "analytics"): for tests and the operator.
    virtual int64_t CountRows(std::string_view table) = 0;
};

} // namespace tetherorb::services
