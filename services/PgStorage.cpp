#include "PgStorage.h"

#include <pqxx/pqxx>

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "internal/RankBuckets.h"

namespace tetherorb::services {

using namespace internal;

namespace {

// Wall-clock microseconds since the Unix epoch. The value orders equal scores (best_seq, earlier
// first) and stamps received_at, which AnalyticsSince filters on.
int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The advisory lock that the schema step holds ("tetherorb" in ASCII).
constexpr int64_t kSchemaLock = 0x7465746865726f72;
// The advisory locks (this class, shard) that processes hold to count in shards of their own ("teth").
constexpr int32_t kShardLockClass = 0x74657468;
constexpr int32_t kShards = 64;

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players (machine TEXT PRIMARY KEY, nickname TEXT, "
    "country INTEGER NOT NULL DEFAULT 0, best_cents BIGINT, best_seq BIGINT)",
    "CREATE INDEX IF NOT EXISTS players_best ON players(best_cents DESC, best_seq) WHERE best_cents IS NOT "
    "NULL",
    "CREATE TABLE IF NOT EXISTS score_buckets (level INTEGER NOT NULL, bucket BIGINT NOT NULL, "
    "players BIGINT NOT NULL, PRIMARY KEY(level, bucket))",
    "CREATE TABLE IF NOT EXISTS statistics (id BIGSERIAL PRIMARY KEY, key INTEGER NOT NULL, machine TEXT, "
    "body TEXT NOT NULL, received_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS analytics (id BIGSERIAL PRIMARY KEY, machine TEXT, main_key TEXT, "
    "body TEXT NOT NULL, received_at BIGINT NOT NULL)",
    // Each process counts its own moves between buckets in a shard of its own, so that the groups of
    // several processes never wait for each other's hot counter rows; a count is the sum of score_buckets
    // (the counts kept before there were shards, and SQLite's layout) and every shard's rows.
    "CREATE TABLE IF NOT EXISTS score_bucket_shards (level INTEGER NOT NULL, bucket BIGINT NOT NULL, "
    "shard INTEGER NOT NULL, players BIGINT NOT NULL, PRIMARY KEY(level, bucket, shard))",
    // A group of scores in one round trip: the same steps as SqliteStorage::SubmitScore, with the bucket
    // widths of internal/RankBuckets.h (100 and 10000 hundredths). Every lock is taken in one global order,
    // so that groups of several processes cannot deadlock each other: first the group's player rows, made
    // or locked in machine order, then the counter rows of the shard, the whole group's changes summed and
    // applied in (level, bucket) order, last, so that they are held for as short a time as can be. Answers
    // whether each score (in the order given) raised its player's best.
    "CREATE OR REPLACE FUNCTION tetherorb_submit_group(ms TEXT[], cs BIGINT[], seq BIGINT, into_shard "
    "INTEGER)\n"
    "RETURNS SETOF BOOLEAN AS $$\n"
    "DECLARE lm TEXT[]; lb BIGINT[]; vm TEXT[]; vo BIGINT[]; vn BIGINT[];\n"
    "BEGIN\n"
    "  WITH locked AS (\n"
    "    INSERT INTO players AS p (machine) SELECT DISTINCT m FROM unnest(ms) AS m ORDER BY 1\n"
    "    ON CONFLICT (machine) DO UPDATE SET machine = excluded.machine RETURNING p.machine, p.best_cents)\n"
    "  SELECT array_agg(machine), array_agg(best_cents) INTO lm, lb FROM locked;\n"
    "  RETURN QUERY\n"
    "    SELECT before IS NULL OR u.c > before FROM (\n"
    "      SELECT u.c, u.i, GREATEST(o.b, max(u.c) OVER (PARTITION BY u.m ORDER BY u.i\n"
    "        ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING)) AS before\n"
    "      FROM unnest(ms, cs) WITH ORDINALITY AS u(m, c, i) JOIN unnest(lm, lb) AS o(m, b) ON o.m = u.m) u\n"
    "    ORDER BY u.i;\n"
    "  SELECT array_agg(o.m), array_agg(o.b), array_agg(g.best) INTO vm, vo, vn\n"
    "    FROM unnest(lm, lb) AS o(m, b)\n"
    "    JOIN (SELECT m, max(c) AS best FROM unnest(ms, cs) AS u(m, c) GROUP BY m) g ON g.m = o.m\n"
    "    WHERE o.b IS NULL OR g.best > o.b;\n"
    "  IF vm IS NOT NULL THEN\n"
    "    UPDATE players SET best_cents = v.n, best_seq = seq FROM unnest(vm, vn) AS v(m, n)\n"
    "      WHERE players.machine = v.m;\n"
    "    INSERT INTO score_bucket_shards AS b (level, bucket, shard, players)\n"
    "      SELECT level, bucket, into_shard, SUM(delta) FROM (\n"
    "        SELECT 0 AS level, floor(n::numeric / 100)::BIGINT AS bucket, 1 AS delta FROM unnest(vn) AS n\n"
    "        UNION ALL SELECT 1, floor(n::numeric / 10000)::BIGINT, 1 FROM unnest(vn) AS n\n"
    "        UNION ALL SELECT 0, floor(o::numeric / 100)::BIGINT, -1 FROM unnest(vo) AS o\n"
    "          WHERE o IS NOT NULL\n"
    "        UNION ALL SELECT 1, floor(o::numeric / 10000)::BIGINT, -1 FROM unnest(vo) AS o\n"
    "          WHERE o IS NOT NULL) d\n"
    "      GROUP BY level, bucket HAVING SUM(delta) <> 0 ORDER BY level, bucket\n"
    "    ON CONFLICT (level, bucket, shard) DO UPDATE SET players = b.players + excluded.players;\n"
    "  END IF;\n"
    "END $$ LANGUAGE plpgsql",
};

const std::pair<const char*, const char*> kStatements[] = {
    {"ensure", "INSERT INTO players(machine) VALUES($1) ON CONFLICT(machine) DO NOTHING"},
    {"submitGroup", "SELECT tetherorb_submit_group($1::TEXT[], $2::BIGINT[], $3, $4)"},
    {"rankAbove",
     "SELECT (SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE level = 1 AND bucket > $1)"
     " + (SELECT COALESCE(SUM(players), 0) FROM score_bucket_shards WHERE level = 1 AND bucket > $1)"
     " + (SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE level = 0 AND bucket > $2 AND bucket < "
     "$3)"
     " + (SELECT COALESCE(SUM(players), 0) FROM score_bucket_shards WHERE level = 0 AND bucket > $2 AND "
     "bucket < $3)"
     " + (SELECT COUNT(*) FROM players WHERE best_cents > $4 AND best_cents < $5)"},
    {"player", "SELECT nickname, country, best_cents FROM players WHERE machine = $1"},
    {"setName", "UPDATE players SET nickname = $1 WHERE machine = $2"},
    {"setCountry", "UPDATE players SET country = $1 WHERE machine = $2"},
    {"top", "SELECT machine, nickname, country, best_cents FROM players WHERE best_cents IS NOT NULL "
            "ORDER BY best_cents DESC, best_seq ASC LIMIT $1"},
    {"statistic", "INSERT INTO statistics(key, machine, body, received_at) VALUES($1, $2, $3, $4)"},
    {"analytics", "INSERT INTO analytics(machine, main_key, body, received_at) VALUES($1, $2, $3, $4)"},
};

// Takes the base transaction type, so it works in autocommit and also inside an open transaction,
// where it sees that transaction's own updates. An unknown machine is no error: the record comes
// back with only the machine filled in.
PlayerRecord ReadPlayer(pqxx::transaction_base& t, const std::string& machine) {
    PlayerRecord p;
    p.machine = machine;
    pqxx::result r = t.exec_prepared("player", machine);
    if (!r.empty()) {
        if (!r[0][0].is_null()) p.nickName = r[0][0].as<std::string>();
        p.country = r[0][1].as<int32_t>();
        if (!r[0][2].is_null()) p.bestCents = r[0][2].as<int64_t>();
    }
    return p;
}

// One plus the number of players with a strictly higher best, so equal scores share a rank. For
// 12345 the query adds coarse buckets above 1 (20000 and up), fine buckets 124 to 199 (12400 to
// 19999) and the single players from 12346 to 12399. The three ranges must meet without overlap,
// or players are missed or counted twice.
int32_t ReadRank(pqxx::transaction_base& t, int64_t cents) {
    int64_t fine = FineBucket(cents), coarse = CoarseBucket(cents);
    pqxx::result r =
        t.exec_prepared("rankAbove", coarse, fine, FirstFineOf(coarse + 1), cents, (fine + 1) * kFineWidth);
    return static_cast<int32_t>(r[0][0].as<int64_t>() + 1);
}

} // namespace

// Prepared statements belong to one server session, so each new connection has to prepare the full
// list before exec_prepared can use a name.
struct PgStorage::Connection {
    explicit Connection(const std::string& uri) : c(uri) {
        for (const auto& [name, sql] : kStatements)
            c.prepare(name, sql);
    }
    pqxx::connection c;
};

PgStorage::PgStorage(std::string uri, size_t connections)
    : uri_(std::move(uri)), maxConnections_(std::max<size_t>(connections, 1)) {
    try {
        pqxx::connection schema(uri_);
        pqxx::work w(schema);
        // Processes that start together take turns: concurrent CREATE OR REPLACE of one function fails
        // ("tuple concurrently updated") even when everything exists already.
        w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")");
        for (const char* sql : kSchema)
            w.exec(sql);
        w.commit();
    } catch (const std::exception& e) {
        throw StorageError(std::string("postgresql: ") + e.what());
    }
    // The pool's connections prepare their statements, which needs the tables.
    idle_.push_back(Connect());
    open_ = 1;
    // The first shard no other process holds, held by a session of its own for this storage's life. When
    // that session is lost, or every shard is taken, two processes may share a shard: they then wait for
    // each other's counter rows, and the counts stay right all the same.
    shardHolder_ = Connect();
    try {
        pqxx::nontransaction n(shardHolder_->c);
        for (int32_t s = 0; s < kShards && shard_ < 0; ++s)
            if (n.exec_params1("SELECT pg_try_advisory_lock($1, $2)", kShardLockClass, s)[0].as<bool>())
                shard_ = s;
    } catch (const std::exception& e) {
        throw StorageError(std::string("postgresql: ") + e.what());
    }
    if (shard_ < 0) shard_ = static_cast<int32_t>(::getpid() % kShards);
    committer_ = std::thread([this] { CommitGroups(); });
}

PgStorage::~PgStorage() {
    {
        std::lock_guard lock(groupMutex_);
        closing_ = true;
    }
    groupWaiting_.notify_one();
    committer_.join();
}

// Leaves open_ alone; the caller does the counting. WithConnection calls it without holding
// mutex_, so a slow connect does not hold up the other users of the pool.
std::unique_ptr<PgStorage::Connection> PgStorage::Connect() {
    try {
        auto connection = std::make_unique<Connection>(uri_);
        return connection;
    } catch (const std::exception& e) {
        throw StorageError(std::string("postgresql: cannot connect: ") + e.what());
    }
}

// Lends a connection to f for one call and returns what f returns. f is run once and never
// repeated here. Its transaction object must be local to f, so that it is finished before the
// connection goes back to the pool.
template <typename F> auto PgStorage::WithConnection(F&& f) {
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(mutex_);
        // Blocks without a time-out until a connection is idle or the limit allows another.
        released_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
        if (!idle_.empty()) {
            connection = std::move(idle_.back());
            idle_.pop_back();
        } else {
            // The place is taken before the connection exists; otherwise several threads could
            // pass the limit while mutex_ is free during Connect.
            ++open_;
        }
    }
    // Back to the pool on success; dropped (and counted out) when it failed or could not be opened.
    struct Return {
        PgStorage& self;
        std::unique_ptr<Connection>& c;
        bool keep = false;
        // Runs on every way out, a throwing Connect included: keep is then still false and the
        // reserved place is given back. The notification is needed in both cases, since a waiter
        // can use either a returned connection or a freed place. The struct is declared after
        // connection and so is destroyed before it.
        ~Return() {
            std::lock_guard lock(self.mutex_);
            if (keep && c)
                self.idle_.push_back(std::move(c));
            else
                --self.open_;
            self.released_.notify_one();
        }
    } back{*this, connection};
    if (!connection) connection = Connect();
    try {
        // A void result cannot be stored in a variable, so that case gets its own branch. In both
        // branches keep is set only after f has returned.
        if constexpr (std::is_void_v<decltype(f(connection->c))>) {
            f(connection->c);
            back.keep = true;
        } else {
            auto result = f(connection->c);
            back.keep = true;
            return result;
        }
    } catch (const pqxx::broken_connection& e) {
        throw StorageError(std::string("postgresql: connection lost: ") + e.what());
    } catch (const pqxx::sql_error& e) {
        // A failed statement does not have to cost the session. Unwinding f has already ended its
        // transaction, so a connection that is still open can be used again.
        back.keep = connection->c.is_open();
        throw StorageError(std::string("postgresql: ") + e.what());
    } catch (const StorageError&) {
        // Passed on as it is, so the message does not get the prefix twice.
        throw;
    } catch (const std::exception& e) {
        throw StorageError(std::string("postgresql: ") + e.what());
    }
}

bool PgStorage::SubmitScore(const std::string& machine, int64_t cents) {
    struct Result {
        std::mutex mutex;
        std::condition_variable set;
        bool done = false;
        bool raised = false;
        std::string error;
    } result;
    SubmitScoreThen(machine, cents, [&result](bool raised, const std::string& error) {
        std::lock_guard lock(result.mutex);
        result.raised = raised;
        result.error = error;
        result.done = true;
        result.set.notify_one();
    });
    std::unique_lock lock(result.mutex);
    result.set.wait(lock, [&] { return result.done; });
    if (!result.error.empty()) throw StorageError(result.error);
    return result.raised;
}

void PgStorage::SubmitScoreThen(const std::string& machine, int64_t cents, ScoreDone done) {
    bool wake = false;
    {
        std::lock_guard lock(groupMutex_);
        waiting_.push_back({machine, cents, std::move(done)});
        // A busy committer takes what waits when its group is done: only an idle one needs waking, once.
        wake = committerIdle_;
        committerIdle_ = false;
    }
    if (wake) groupWaiting_.notify_one();
}

void PgStorage::CommitGroups() {
    std::vector<PendingScore> group;
    std::unique_lock lock(groupMutex_);
    for (;;) {
        if (waiting_.empty()) {
            if (closing_) return;
            committerIdle_ = true;
            groupWaiting_.wait(lock, [&] { return !waiting_.empty() || closing_; });
            committerIdle_ = false;
            continue;
        }
        group.swap(waiting_); // both keep their capacity from group to group
        lock.unlock();
        CommitScores(group);
        group.clear();
        lock.lock();
    }
}

void PgStorage::CommitScores(std::vector<PendingScore>& group) {
    // The statement takes its locks in one global order (see tetherorb_submit_group); a deadlock or a
    // serialisation failure that still comes (from another program on the same tables) is tried again.
    std::string error;
    std::vector<bool> raised;
    for (int attempt = 0; attempt < 4; ++attempt) {
        try {
            // One statement for the whole group: one round trip, one transaction, one WAL flush. Machine ids
            // are hex digits (the decoder refuses anything else), so they need no quoting inside the array.
            std::string machines = "{", cents = "{";
            machines.reserve(group.size() * 33 + 2);
            for (auto& p : group) {
                if (machines.size() > 1) machines += ',';
                machines += p.machine;
                if (cents.size() > 1) cents += ',';
                cents += std::to_string(p.cents);
            }
            machines += '}';
            cents += '}';
            raised.clear();
            WithConnection([&](pqxx::connection& c) {
                pqxx::nontransaction n(c);
                for (const auto& row : n.exec_prepared("submitGroup", machines, cents, NowMicros(), shard_))
                    raised.push_back(row[0].as<bool>());
            });
            if (raised.size() != group.size()) throw StorageError("postgresql: a score group lost rows");
            error.clear();
            break;
        } catch (const StorageError& e) {
            error = e.what();
            bool retry = error.find("deadlock detected") != std::string::npos ||
                         error.find("could not serialize") != std::string::npos;
            if (!retry) break;
            ++retriedGroups_;
        }
    }
    // The group is this thread's own: a `done` that submits again adds to the next group.
    for (size_t i = 0; i < group.size(); ++i) {
        try {
            group[i].done(error.empty() && raised[i], error);
        } catch (...) {
            // An answer that could not be passed on (out of memory) must not stop the other scores' answers
            // nor the committer.
        }
    }
}

// The row is ensured first, because an UPDATE for an unknown machine would change nothing. Reading
// before the commit returns the new name together with the stored country and best score.
PlayerRecord PgStorage::SetNickName(const std::string& machine, const std::string& nickName) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_prepared("ensure", machine);
        w.exec_prepared("setName", nickName, machine);
        PlayerRecord p = ReadPlayer(w, machine);
        w.commit();
        return p;
    });
}

// Follows the same steps as SetNickName, so a player can be created by choosing a country before
// any score is sent.
PlayerRecord PgStorage::SetCountry(const std::string& machine, int32_t country) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_prepared("ensure", machine);
        w.exec_prepared("setCountry", country, machine);
        PlayerRecord p = ReadPlayer(w, machine);
        w.commit();
        return p;
    });
}

PlayerRecord PgStorage::Player(const std::string& machine) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::nontransaction t(c);
        return ReadPlayer(t, machine);
    });
}

// The score need not belong to a player; the answer is the place it would take.
int32_t PgStorage::RankOf(int64_t cents) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::nontransaction t(c);
        return ReadRank(t, cents);
    });
}

RankBoard PgStorage::Board(const std::string& machine, size_t limit) {
    return WithConnection([&](pqxx::connection& c) {
        // Three statements in autocommit: each reads a committed state, without BEGIN and COMMIT round trips.
        pqxx::nontransaction t(c);
        RankBoard board;
        for (const auto& row : t.exec_prepared("top", static_cast<int64_t>(limit))) {
            RankRow r;
            r.player.machine = row[0].as<std::string>();
            if (!row[1].is_null()) r.player.nickName = row[1].as<std::string>();
            r.player.country = row[2].as<int32_t>();
            r.player.bestCents = row[3].as<int64_t>();
            // Ties take the rank of the row before, and the next lower score skips ahead: 500,
            // 500, 300 rank 1, 1, 3. This is the rule ReadRank follows, so a player's own rank
            // agrees with the list.
            bool tie = !board.top.empty() && board.top.back().player.bestCents == r.player.bestCents;
            r.rank = tie ? board.top.back().rank : static_cast<int32_t>(board.top.size() + 1);
            board.top.push_back(std::move(r));
        }
        board.own.player = ReadPlayer(t, machine);
        // A player without a score keeps the default rank.
        if (board.own.player.bestCents) board.own.rank = ReadRank(t, *board.own.player.bestCents);
        return board;
    });
}

// The time of receipt is taken here, not from the record.
void PgStorage::StoreStatistic(uint32_t key, const std::string& machine, const std::string& json) {
    WithConnection([&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_prepared("statistic", static_cast<int64_t>(key), machine, json, NowMicros());
        w.commit();
    });
}

void PgStorage::StoreAnalytics(const std::string& machine, const std::string& mainKey,
                               const std::string& json) {
    WithConnection([&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_prepared("analytics", machine, mainKey, json, NowMicros());
        w.commit();
    });
}

int64_t PgStorage::CountRows(std::string_view table) {
    // A table name cannot be a bound parameter and is joined into the SQL text below, so only
    // these three names may pass.
    if (table != "players" && table != "statistics" && table != "analytics")
        throw StorageError("no table " + std::string(table));
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        return t.exec("SELECT COUNT(*) FROM " + std::string(table))[0][0].as<int64_t>();
    });
}

// Pages by id: with ids 5, 7 and 9 and a limit of 2, afterId 0 gives 5 and 7, and afterId 7 then
// gives 9. The limit is capped because LIMIT takes a signed 64-bit number. NULL texts come back
// empty.
std::vector<AnalyticsRecord> PgStorage::AnalyticsSince(int64_t sinceMicros, int64_t afterId, size_t limit) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        pqxx::result rows =
            t.exec_params("SELECT id, received_at, machine, main_key, body FROM analytics "
                          "WHERE received_at >= $1 AND id > $2 ORDER BY id LIMIT $3",
                          sinceMicros, afterId, static_cast<int64_t>(std::min<size_t>(limit, INT64_MAX)));
        std::vector<AnalyticsRecord> out;
        for (const auto& row : rows)
            out.push_back({row[0].as<int64_t>(), row[1].as<int64_t>(),
                           row[2].is_null() ? "" : row[2].as<std::string>(),
                           row[3].is_null() ? "" : row[3].as<std::string>(), row[4].as<std::string>()});
        return out;
    });
}

} // namespace tetherorb::services
