#include "PgStorage.h"

#include <pqxx/pqxx>

#include <chrono>

#include "internal/RankBuckets.h"

namespace tetherorb::services {

using namespace internal;

namespace {

int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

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
};

const std::pair<const char*, const char*> kStatements[] = {
    {"ensure", "INSERT INTO players(machine) VALUES($1) ON CONFLICT(machine) DO NOTHING"},
    {"player", "SELECT nickname, country, best_cents FROM players WHERE machine = $1"},
    {"lockBest", "SELECT best_cents FROM players WHERE machine = $1 FOR UPDATE"},
    {"setBest", "UPDATE players SET best_cents = $1, best_seq = $2 WHERE machine = $3"},
    {"setName", "UPDATE players SET nickname = $1 WHERE machine = $2"},
    {"setCountry", "UPDATE players SET country = $1 WHERE machine = $2"},
    {"bucketAdd",
     "INSERT INTO score_buckets(level, bucket, players) VALUES($1, $2, $3) "
     "ON CONFLICT(level, bucket) DO UPDATE SET players = score_buckets.players + excluded.players"},
    {"coarseAbove",
     "SELECT COALESCE(SUM(players), 0)::BIGINT FROM score_buckets WHERE level = 1 AND bucket > $1"},
    {"fineAbove", "SELECT COALESCE(SUM(players), 0)::BIGINT FROM score_buckets "
                  "WHERE level = 0 AND bucket > $1 AND bucket < $2"},
    {"bestAbove", "SELECT COUNT(*) FROM players WHERE best_cents > $1 AND best_cents < $2"},
    {"top", "SELECT machine, nickname, country, best_cents FROM players WHERE best_cents IS NOT NULL "
            "ORDER BY best_cents DESC, best_seq ASC LIMIT $1"},
    {"statistic", "INSERT INTO statistics(key, machine, body, received_at) VALUES($1, $2, $3, $4)"},
    {"analytics", "INSERT INTO analytics(machine, main_key, body, received_at) VALUES($1, $2, $3, $4)"},
};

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

int32_t ReadRank(pqxx::transaction_base& t, int64_t cents) {
    int64_t fine = FineBucket(cents), coarse = CoarseBucket(cents);
    int64_t above = t.exec_prepared("coarseAbove", coarse)[0][0].as<int64_t>();
    above += t.exec_prepared("fineAbove", fine, FirstFineOf(coarse + 1))[0][0].as<int64_t>();
    above += t.exec_prepared("bestAbove", cents, (fine + 1) * kFineWidth)[0][0].as<int64_t>();
    return static_cast<int32_t>(above + 1);
}

} // namespace

struct PgStorage::Connection {
    explicit Connection(const std::string& uri) : c(uri) {}
    pqxx::connection c;
};

PgStorage::PgStorage(std::string uri) : uri_(std::move(uri)) {
    std::lock_guard lock(mutex_);
    try {
        Connect();
        pqxx::work w(connection_->c);
        for (const char* sql : kSchema)
            w.exec(sql);
        w.commit();
    } catch (const StorageError&) {
        throw;
    } catch (const std::exception& e) {
        throw StorageError(std::string("postgresql: ") + e.what());
    }
}

PgStorage::~PgStorage() = default;

void PgStorage::Connect() {
    try {
        connection_ = std::make_unique<Connection>(uri_);
        for (const auto& [name, sql] : kStatements)
            connection_->c.prepare(name, sql);
    } catch (const std::exception& e) {
        connection_.reset();
        throw StorageError(std::string("postgresql: cannot connect: ") + e.what());
    }
}

template <typename F> auto PgStorage::WithConnection(F&& f) {
    std::lock_guard lock(mutex_);
    if (!connection_ || !connection_->c.is_open()) Connect();
    try {
        return f(connection_->c);
    } catch (const pqxx::broken_connection& e) {
        connection_.reset(); // opened again by the next call
        throw StorageError(std::string("postgresql: connection lost: ") + e.what());
    } catch (const StorageError&) {
        throw;
    } catch (const std::exception& e) {
        throw StorageError(std::string("postgresql: ") + e.what());
    }
}

bool PgStorage::SubmitScore(const std::string& machine, int64_t cents) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_prepared("ensure", machine);
        pqxx::result r = w.exec_prepared("lockBest", machine);
        std::optional<int64_t> old;
        if (!r.empty() && !r[0][0].is_null()) old = r[0][0].as<int64_t>();
        if (old && *old >= cents) return false; // the transaction ends without a change
        w.exec_prepared("setBest", cents, NowMicros(), machine);
        for (const BucketDelta& d : MoveBetweenBuckets(old ? &*old : nullptr, cents))
            w.exec_prepared("bucketAdd", d.level, d.bucket, d.delta);
        w.commit();
        return true;
    });
}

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
        pqxx::read_transaction t(c);
        return ReadPlayer(t, machine);
    });
}

int32_t PgStorage::RankOf(int64_t cents) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        return ReadRank(t, cents);
    });
}

RankBoard PgStorage::Board(const std::string& machine, size_t limit) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        RankBoard board;
        for (const auto& row : t.exec_prepared("top", static_cast<int64_t>(limit))) {
            RankRow r;
            r.player.machine = row[0].as<std::string>();
            if (!row[1].is_null()) r.player.nickName = row[1].as<std::string>();
            r.player.country = row[2].as<int32_t>();
            r.player.bestCents = row[3].as<int64_t>();
            bool tie = !board.top.empty() && board.top.back().player.bestCents == r.player.bestCents;
            r.rank = tie ? board.top.back().rank : static_cast<int32_t>(board.top.size() + 1);
            board.top.push_back(std::move(r));
        }
        board.own.player = ReadPlayer(t, machine);
        if (board.own.player.bestCents) board.own.rank = ReadRank(t, *board.own.player.bestCents);
        return board;
    });
}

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
    if (table != "players" && table != "statistics" && table != "analytics")
        throw StorageError("no table " + std::string(table));
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        return t.exec("SELECT COUNT(*) FROM " + std::string(table))[0][0].as<int64_t>();
    });
}

} // namespace tetherorb::services
