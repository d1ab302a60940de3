/*
 * Keeps players, scores, statistics and analytics in one SQLite file in WAL mode. Writes go
 * through a single connection, db_, with the prepared statements of st_, and hold mutex_
 * throughout. Player, RankOf and Board instead borrow a read-only connection from a pool guarded
 * by readersMutex_, so they don't wait for the writer. A new best changes the player's row and the
 * score_buckets counts in one transaction, because ranks are summed from those counts rather than
 * by counting all players. The constructor has to create the tables before statements are prepared
 * against them.
 */
#include "SqliteStorage.h"

#include <algorithm>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "internal/RankBuckets.h"

namespace tetherorb::services {

using namespace internal;

namespace {

// Wall-clock microseconds since the Unix epoch: the unit of received_at and best_seq, and so of
// the sinceMicros given to AnalyticsSince.
int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// One prepared statement, reset after each use.
class Stmt {
public:
    // The tables named in the SQL must already exist, or preparing fails. SQLite leaves stmt_ null
    // on failure, so nothing leaks although the destructor doesn't run.
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(db) + " in " + sql);
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Parameters count from 1, while the result columns of Int, Null and Text count from 0. A
    // statement must have been reset before it is bound again; SQLite refuses otherwise.
    Stmt& Bind(int i, int64_t v) { return Check(sqlite3_bind_int64(stmt_, i, v)); }
    Stmt& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not live until Step.
        return Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    // True while there is a row.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail();
        return false;
    }
    // For statements whose rows don't matter. The reset ends the statement at once, so it can be
    // bound again and holds no lock beyond its transaction.
    void Run() {
        Step();
        Reset();
    }
    // A NULL column reads as 0 here and as an empty string in Text; ask Null first where the
    // difference counts.
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool Null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::string Text(int col) const {
        // Text is fetched before its byte count: the call may convert the value, and the count
        // then belongs to the converted text.
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    Stmt& Check(int rc) {
        if (rc != SQLITE_OK) Fail();
        return *this;
    }
    // The message is copied first, since later calls on the same connection may replace it. The
    // reset leaves the statement usable after the exception.
    [[noreturn]] void Fail() {
        std::string message = std::string("sqlite: ") + sqlite3_errmsg(db_);
        Reset();
        throw StorageError(message);
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets its statement on every way out.
struct Using {
    // Needed for statements read row by row: leaving in the middle, by return or exception, would
    // otherwise keep the SELECT open.
    Stmt& s;
    ~Using() { s.Reset(); }
};

} // namespace

// The statements that only read, prepared on every connection (the writer's and each reader's).
struct SqliteStorage::ReadStatements {
    // A plain BEGIN takes no lock yet; the snapshot is fixed by the first SELECT after it. In
    // score_buckets, level 1 holds the coarse buckets and level 0 the fine ones.
    explicit ReadStatements(sqlite3* db)
        : begin(db, "BEGIN"), commit(db, "COMMIT"),
          player(db, "SELECT nickname, country, best_cents FROM players WHERE machine = ?"),
          coarseAbove(db,
                      "SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE level = 1 AND bucket > ?"),
          fineAbove(db, "SELECT COALESCE(SUM(players), 0) FROM score_buckets "
                        "WHERE level = 0 AND bucket > ? AND bucket < ?"),
          bestAbove(db, "SELECT COUNT(*) FROM players WHERE best_cents > ? AND best_cents < ?"),
          top(db, "SELECT machine, nickname, country, best_cents FROM players WHERE best_cents IS NOT NULL "
                  "ORDER BY best_cents DESC, best_seq ASC LIMIT ?") {}

    Stmt begin, commit, player, coarseAbove, fineAbove, bestAbove, top;
};

// BEGIN IMMEDIATE takes the write lock at the start, so no other connection can write between
// reading a player's old best and replacing it.
struct SqliteStorage::Statements {
    explicit Statements(sqlite3* db)
        : read(db), begin(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT"), rollback(db, "ROLLBACK"),
          ensure(db, "INSERT INTO players(machine) VALUES(?) ON CONFLICT(machine) DO NOTHING"),
          setBest(db, "UPDATE players SET best_cents = ?, best_seq = ? WHERE machine = ?"),
          setName(db, "UPDATE players SET nickname = ? WHERE machine = ?"),
          setCountry(db, "UPDATE players SET country = ? WHERE machine = ?"),
          bucketAdd(db, "INSERT INTO score_buckets(level, bucket, players) VALUES(?, ?, ?) "
                        "ON CONFLICT(level, bucket) DO UPDATE SET players = players + excluded.players"),
          statistic(db, "INSERT INTO statistics(key, machine, body, received_at) VALUES(?, ?, ?, ?)"),
          analytics(db, "INSERT INTO analytics(machine, main_key, body, received_at) VALUES(?, ?, ?, ?)") {}

    // The writer's own copies of the reading statements: run on db_, they see the changes of a
    // transaction still open, which a pooled reader would not.
    ReadStatements read;
    Stmt begin, commit, rollback, ensure, setBest, setName, setCountry, bucketAdd, statistic, analytics;
};

// A read-only connection of the pool, with its statements.
struct SqliteStorage::Reader {
    sqlite3* db = nullptr;
    std::unique_ptr<ReadStatements> st;
    // The statements go first, because sqlite3_close refuses to close a connection that still has
    // some. Closing a null db does nothing, which covers a reader that was never opened.
    ~Reader() {
        st.reset();
        sqlite3_close(db);
    }
};

namespace {

// BEGIN IMMEDIATE ... COMMIT, rolled back when an exception leaves the scope.
template <typename S, typename F> auto InTransaction(S& st, F&& f) {
    // Outside the try: if BEGIN fails there is no transaction to roll back.
    st.begin.Run();
    try {
        // A void result can't be stored in a variable, hence the two branches. In both, returning
        // normally from `f` commits, whatever value it returns.
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            st.commit.Run();
        } else {
            auto result = f();
            st.commit.Run();
            return result;
        }
    } catch (...) {
        // SQLite may have rolled back by itself after some errors, and ROLLBACK then fails. That
        // failure is dropped so that the caller gets the original exception.
        try {
            st.rollback.Run();
        } catch (...) {
        }
        throw;
    }
}

} // namespace

// At least one reader: with a maximum of 0, Read would wait forever.
SqliteStorage::SqliteStorage(const std::filesystem::path& file, size_t readers)
    : file_(file), maxReaders_(std::max<size_t>(readers, 1)) {
    // Made for the owner alone; SQLite gives its -wal and -shm files the same mode.
    if (int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    // NOMUTEX turns off SQLite's own locking of the connection, so one thread at a time may use
    // db_; mutex_ sees to that.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, to carry the message. It
        // is closed here because the destructor doesn't run for a constructor that throws.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("sqlite: cannot open " + file.string() + ": " + message);
    }
    // Waits up to 5 seconds for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode = WAL");
    // In WAL mode NORMAL syncs at checkpoints rather than at each commit: a power cut can lose the
    // latest commits but doesn't corrupt the file.
    Exec("PRAGMA synchronous = NORMAL");
    Exec("PRAGMA temp_store = MEMORY");
    // best_cents stays NULL until a first score, which keeps the player out of the top list and
    // out of rank counts.
    Exec("CREATE TABLE IF NOT EXISTS players (machine TEXT PRIMARY KEY, nickname TEXT, "
         "country INTEGER NOT NULL DEFAULT 0, best_cents INTEGER, best_seq INTEGER)");
    // Has the order and the condition of the top list's query, so its first rows can be read
    // straight from the index without sorting all players.
    Exec("CREATE INDEX IF NOT EXISTS players_best ON players(best_cents DESC, best_seq) "
         "WHERE best_cents IS NOT NULL");
    Exec("CREATE TABLE IF NOT EXISTS score_buckets (level INTEGER NOT NULL, bucket INTEGER NOT NULL, "
         "players INTEGER NOT NULL, PRIMARY KEY(level, bucket)) WITHOUT ROWID");
    Exec("CREATE TABLE IF NOT EXISTS statistics (id INTEGER PRIMARY KEY, key INTEGER NOT NULL, machine TEXT, "
         "body TEXT NOT NULL, received_at INTEGER NOT NULL)");
    Exec("CREATE TABLE IF NOT EXISTS analytics (id INTEGER PRIMARY KEY, machine TEXT, main_key TEXT, "
         "body TEXT NOT NULL, received_at INTEGER NOT NULL)");
    // Last, as preparing checks the table and column names.
    st_ = std::make_unique<Statements>(db_);
}

// Readers and statements go before the connection, which can't close while it has statements. No
// other call may be running by now.
SqliteStorage::~SqliteStorage() {
    idleReaders_.clear();
    st_.reset();
    sqlite3_close(db_);
}

// Called by Read without readersMutex_ held. If opening or preparing throws, the Reader's
// destructor closes what was opened.
std::unique_ptr<SqliteStorage::Reader> SqliteStorage::OpenReader() {
    auto reader = std::make_unique<Reader>();
    if (sqlite3_open_v2(file_.c_str(), &reader->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        std::string message = reader->db ? sqlite3_errmsg(reader->db) : "out of memory";
        throw StorageError("sqlite: cannot open a reader of " + file_.string() + ": " + message);
    }
    sqlite3_busy_timeout(reader->db, 5000);
    reader->st = std::make_unique<ReadStatements>(reader->db);
    return reader;
}

// A reader of the pool for the length of `f`, in one read transaction: WAL lets it read the last commit
// while the writer goes on, so reads never wait behind writes.
template <typename F> auto SqliteStorage::Read(F&& f) {
    std::unique_ptr<Reader> reader;
    {
        std::unique_lock lock(readersMutex_);
        // Waits until a reader is idle or another may still be opened.
        readerFree_.wait(lock, [&] { return !idleReaders_.empty() || openReaders_ < maxReaders_; });
        if (!idleReaders_.empty()) {
            reader = std::move(idleReaders_.back());
            idleReaders_.pop_back();
        } else {
            // Only the place is claimed under the lock; the connection is opened after it is
            // released, so other threads needn't wait for that.
            ++openReaders_;
        }
    }
    // Gives back the reader, or just the claimed place when OpenReader threw and `reader` is still
    // null. Without the second case each failed open would shrink the pool for good.
    struct Return {
        SqliteStorage& self;
        std::unique_ptr<Reader>& r;
        ~Return() {
            std::lock_guard lock(self.readersMutex_);
            if (r)
                self.idleReaders_.push_back(std::move(r));
            else
                --self.openReaders_;
            self.readerFree_.notify_one();
        }
    } back{*this, reader};
    if (!reader) reader = OpenReader();
    ReadStatements& st = *reader->st;
    st.begin.Run();
    // Declared after `back` and so destroyed before it: the transaction ends before another thread
    // can take the reader. Errors are swallowed because a destructor must not throw.
    struct End {
        ReadStatements& st;
        ~End() {
            try {
                st.commit.Run();
            } catch (...) {
            }
        }
    } end{st};
    // The result is built before the transaction ends and the reader goes back, so `f` must return
    // values, not anything that refers to the statements.
    return f(st);
}

void SqliteStorage::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is allocated by SQLite and must be copied before sqlite3_free.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError("sqlite: " + message + " in " + sql);
    }
}

namespace {

// Works on a pooled reader or on the writer's statements inside a transaction. An unknown machine
// gives a record with just the machine filled in, not an error.
PlayerRecord ReadPlayer(SqliteStorage::ReadStatements& st, const std::string& machine) {
    PlayerRecord p;
    p.machine = machine;
    Using u{st.player};
    st.player.Bind(1, machine);
    if (st.player.Step()) {
        if (!st.player.Null(0)) p.nickName = st.player.Text(0);
        p.country = static_cast<int32_t>(st.player.Int(1));
        if (!st.player.Null(2)) p.bestCents = st.player.Int(2);
    }
    return p;
}

// The rank is one more than the number of players with a strictly higher best, counted in three
// parts that don't overlap. If they come to 40, 7 and 2, the rank is 50. Equal scores therefore
// share a rank.
int32_t ReadRank(SqliteStorage::ReadStatements& st, int64_t cents) {
    int64_t fine = FineBucket(cents), coarse = CoarseBucket(cents);
    auto scalar = [](Stmt& s) {
        Using u{s};
        return s.Step() ? s.Int(0) : 0;
    };
    // First, all players in higher coarse buckets.
    int64_t above = scalar(st.coarseAbove.Bind(1, coarse));
    // Next, the higher fine buckets within the same coarse bucket; the upper bound is where the
    // next coarse bucket starts, as those players are already counted.
    above += scalar(st.fineAbove.Bind(1, fine).Bind(2, FirstFineOf(coarse + 1)));
    // Last, single players above `cents` in its own fine bucket, the only part that looks at
    // player rows.
    above += scalar(st.bestAbove.Bind(1, cents).Bind(2, (fine + 1) * kFineWidth));
    return static_cast<int32_t>(above + 1);
}

} // namespace

// True for a new best only. The old best is read inside the write transaction, so two submissions
// can't both be compared with the same old value.
bool SqliteStorage::SubmitScore(const std::string& machine, int64_t cents) {
    std::lock_guard lock(mutex_);
    return InTransaction(*st_, [&] {
        st_->ensure.Bind(1, machine).Run();
        PlayerRecord p = ReadPlayer(st_->read, machine);
        // An equal score doesn't count, so the player keeps the earlier best_seq and with it the
        // place among ties. Returning here still commits, so a new machine keeps its row.
        if (p.bestCents && *p.bestCents >= cents) return false;
        st_->setBest.Bind(1, cents).Bind(2, NowMicros()).Bind(3, machine).Run();
        // Null for a first score, when there is no old bucket to leave.
        const int64_t* old = p.bestCents ? &*p.bestCents : nullptr;
        // Done in the same transaction as setBest: if one were stored without the other, the sums
        // in ReadRank would no longer match the players.
        for (const BucketDelta& d : MoveBetweenBuckets(old, cents))
            st_->bucketAdd.Bind(1, d.level).Bind(2, d.bucket).Bind(3, d.delta).Run();
        return true;
    });
}

PlayerRecord SqliteStorage::SetNickName(const std::string& machine, const std::string& nickName) {
    std::lock_guard lock(mutex_);
    return InTransaction(*st_, [&] {
        // Makes the row if the machine is new; the UPDATE alone would change nothing then.
        st_->ensure.Bind(1, machine).Run();
        st_->setName.Bind(1, nickName).Bind(2, machine).Run();
        return ReadPlayer(st_->read, machine);
    });
}

PlayerRecord SqliteStorage::SetCountry(const std::string& machine, int32_t country) {
    std::lock_guard lock(mutex_);
    return InTransaction(*st_, [&] {
        st_->ensure.Bind(1, machine).Run();
        st_->setCountry.Bind(1, country).Bind(2, machine).Run();
        return ReadPlayer(st_->read, machine);
    });
}

PlayerRecord SqliteStorage::Player(const std::string& machine) {
    return Read([&](ReadStatements& st) { return ReadPlayer(st, machine); });
}

int32_t SqliteStorage::RankOf(int64_t cents) {
    return Read([&](ReadStatements& st) { return ReadRank(st, cents); });
}

// The list and the player's own row come from one read transaction, so they show the same commit
// even while scores are being written.
RankBoard SqliteStorage::Board(const std::string& machine, size_t limit) {
    return Read([&](ReadStatements& st) {
        RankBoard board;
        {
            Using u{st.top};
            st.top.Bind(1, static_cast<int64_t>(limit));
            while (st.top.Step()) {
                RankRow row;
                row.player.machine = st.top.Text(0);
                if (!st.top.Null(1)) row.player.nickName = st.top.Text(1);
                row.player.country = static_cast<int32_t>(st.top.Int(2));
                row.player.bestCents = st.top.Int(3);
                // Equal scores share the place of the first of them.
                bool tie = !board.top.empty() && board.top.back().player.bestCents == row.player.bestCents;
                // Scores 500, 500 and 300 get ranks 1, 1 and 3, the same as ReadRank gives by
                // counting higher scores. The two must agree, since the player's own rank comes
                // from there.
                row.rank = tie ? board.top.back().rank : static_cast<int32_t>(board.top.size() + 1);
                board.top.push_back(std::move(row));
            }
        }
        board.own.player = ReadPlayer(st, machine);
        // Without a best score the rank keeps its default.
        if (board.own.player.bestCents) board.own.rank = ReadRank(st, *board.own.player.bestCents);
        return board;
    });
}

// A single INSERT is its own transaction in SQLite, so InTransaction isn't needed.
void SqliteStorage::StoreStatistic(uint32_t key, const std::string& machine, const std::string& json) {
    std::lock_guard lock(mutex_);
    st_->statistic.Bind(1, key).Bind(2, machine).Bind(3, json).Bind(4, NowMicros()).Run();
}

void SqliteStorage::StoreAnalytics(const std::string& machine, const std::string& mainKey,
                                   const std::string& json) {
    std::lock_guard lock(mutex_);
    st_->analytics.Bind(1, machine).Bind(2, mainKey).Bind(3, json).Bind(4, NowMicros()).Run();
}

int64_t SqliteStorage::CountRows(std::string_view table) {
    // A table name can't be a bound parameter, so it is pasted into the SQL and must be one of
    // these three.
    if (table != "players" && table != "statistics" && table != "analytics")
        throw StorageError("no table " + std::string(table));
    std::lock_guard lock(mutex_);
    Stmt count(db_, ("SELECT COUNT(*) FROM " + std::string(table)).c_str());
    return count.Step() ? count.Int(0) : 0;
}

// Reads in pages ordered by id: pass the last id received as `afterId` to get the next page, and
// stop when a page comes back empty.
std::vector<AnalyticsRecord> SqliteStorage::AnalyticsSince(int64_t sinceMicros, int64_t afterId,
                                                           size_t limit) {
    std::lock_guard lock(mutex_);
    Stmt select(db_, "SELECT id, received_at, machine, main_key, body FROM analytics WHERE received_at >= ? "
                     "AND id > ? ORDER BY id LIMIT ?");
    // SQLite takes a negative LIMIT as no limit, so a size_t above INT64_MAX is capped instead of
    // turning negative in the cast.
    select.Bind(1, sinceMicros)
        .Bind(2, afterId)
        .Bind(3, static_cast<int64_t>(std::min<size_t>(limit, INT64_MAX)));
    std::vector<AnalyticsRecord> out;
    while (select.Step())
        out.push_back({select.Int(0), select.Int(1), select.Text(2), select.Text(3), select.Text(4)});
    return out;
}

} // namespace tetherorb::services
