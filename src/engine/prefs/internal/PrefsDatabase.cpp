#include "engine/prefs/internal/PrefsDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string_view>
#include <thread>

#include "engine/core/Debug.h"

namespace engine::internal {

void SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

namespace {

// The numbers are what the kind column holds, so changing one would make existing rows read as
// another type; the CHECK in kCreateSchema lists the same three.
enum class Kind : int { Integer = 0, Real = 1, Text = 2 };

Kind KindOf(const PrefsStore::Value& value) {
    if (std::holds_alternative<int32_t>(value)) return Kind::Integer;
    if (std::holds_alternative<float>(value)) return Kind::Real;
    return Kind::Text;
}

constexpr int kSchemaVersion = 1;
// Short: a commit that finds the file locked (a second instance) fails and is retried next frame.
constexpr int kBusyTimeoutMs = 20;
// Opening happens once: it waits longer for an instance that is opening or making the same file.
constexpr int kOpenBusyTimeoutMs = 2000;

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

using OpenStatus = PrefsDatabase::OpenStatus;
using OpenResult = PrefsDatabase::OpenResult;

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        std::string_view detail = sqlite3_errmsg(db);
        if (!detail.empty() && detail != text) {
            text += ": ";
            text += detail;
        }
    }
    return text;
}

// Only a file that SQLite says is not a database, or is damaged, is unreadable; every other failure (no
// permission, no such folder, disk full, locked) is about writing and must not cost the player the file.
// `locked` is set when another connection held the file: worth trying again.
OpenStatus Classify(int rc, bool& locked) {
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) locked = true;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenStatus::Unreadable
                                                                 : OpenStatus::Unwritable;
}

OpenResult Failure(OpenStatus status, std::string error) {
    return OpenResult{status, nullptr, std::move(error)};
}

SqliteStatement PrepareStatement(sqlite3* db, std::string_view sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    return SqliteStatement(raw);
}

// Steps a statement to its end and resets it; the first row of a query is left to the caller.
int StepAndReset(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

// Runs a pragma or query that answers one value in one row; a failure is reported through rc.
std::string QueryText(sqlite3* db, std::string_view sql, int& rc) {
    SqliteStatement statement = PrepareStatement(db, sql, rc);
    if (rc != SQLITE_OK) return {};
    rc = sqlite3_step(statement.get());
    // No row at all leaves SQLITE_DONE in rc, which callers that compare with SQLITE_OK also take
    // as a failure.
    if (rc != SQLITE_ROW) return {};
    rc = SQLITE_OK;
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

// The schema's version and its number of objects, read by one statement and so from one snapshot: another
// instance may make the tables between two statements.
struct Layout {
    int64_t version = 0;
    int64_t objects = 0;
};
Layout QueryLayout(sqlite3* db, int& rc) {
    SqliteStatement statement = PrepareStatement(
        db, "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_schema)", rc);
    if (rc != SQLITE_OK) return {};
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return {};
    rc = SQLITE_OK;
    return {sqlite3_column_int64(statement.get(), 0), sqlite3_column_int64(statement.get(), 1)};
}

// The integrity report can run to many lines under a "*** in database main ***" banner; its first
// problem is enough for the log.
std::string FirstProblem(std::string_view report) {
    while (!report.empty()) {
        std::string_view line = report.substr(0, report.find('\n'));
        if (!line.starts_with("***")) return std::string(line);
        // Drops the line and its newline: the 24-character banner takes 25 off. A last line
        // without a newline would count one too many, so min keeps the count within the view.
        report.remove_prefix(std::min(report.size(), line.size() + 1));
    }
    return "unknown damage";
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // The length comes from SQLite and not from a terminator, so text with embedded zero bytes
    // survives. A zero-length value comes back as a null pointer and becomes an empty string.
    const void* data = sqlite3_column_blob(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                           : std::string();
}

// Reads every row; rows that another program wrote with a value the store cannot hold are skipped.
int ReadRows(sqlite3* db, PrefsStore::ValueMap& values, std::string& error) {
    int rc = SQLITE_OK;
    SqliteStatement select = PrepareStatement(db, "SELECT key, kind, value FROM prefs", rc);
    if (rc != SQLITE_OK) {
        error = ErrorText(db, rc);
        return rc;
    }
    int skipped = 0;
    std::string skippedKeys;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        std::string key = ColumnText(row, 0);
        int64_t kind = sqlite3_column_int64(row, 1);
        int type = sqlite3_column_type(row, 2);
        if (kind == static_cast<int>(Kind::Integer) && type == SQLITE_INTEGER) {
            int64_t v = sqlite3_column_int64(row, 2);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                values[std::move(key)] = static_cast<int32_t>(v);
                continue;
            }
        } else if (kind == static_cast<int>(Kind::Real) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            values[std::move(key)] = static_cast<float>(sqlite3_column_double(row, 2));
            continue;
        } else if (kind == static_cast<int>(Kind::Real) && type == SQLITE_NULL) {
            // SQLite stores a NaN as NULL.
            values[std::move(key)] = std::numeric_limits<float>::quiet_NaN();
            continue;
        } else if (kind == static_cast<int>(Kind::Text) && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            values[std::move(key)] = ColumnText(row, 2);
            continue;
        }
        ++skipped;
        skippedKeys += (skippedKeys.empty() ? "" : ", ") + key;
    }
    if (rc != SQLITE_DONE) {
        error = ErrorText(db, rc);
        values.clear();
        return rc;
    }
    if (skipped > 0) {
        Debug::LogWarning("Preference store: skipped " + std::to_string(skipped) +
                          " row(s) whose value does not match their type: " + skippedKeys);
    }
    return SQLITE_OK;
}

}  // namespace

PrefsDatabase::PrefsDatabase(SqliteConnection connection) : db_(std::move(connection)) {}

OpenResult PrefsDatabase::Open(const std::filesystem::path& file, PrefsStore::ValueMap& values) {
    // SQLite answers "locked" at once, without waiting, where waiting could deadlock two connections (both
    // switching a fresh file to WAL, say): the whole open is tried again, all attempts within one wait.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kOpenBusyTimeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        bool locked = false;
        OpenResult result = OpenOnce(file, values, static_cast<int>(std::max<int64_t>(left.count(), 1)), locked);
        if (!locked || Clock::now() >= deadline) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

OpenResult PrefsDatabase::OpenOnce(const std::filesystem::path& file, PrefsStore::ValueMap& values, int busyMs,
                                   bool& locked) {
    values.clear();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteConnection db(raw);
    if (rc != SQLITE_OK) return Failure(Classify(rc, locked), ErrorText(db.get(), rc));
    sqlite3_extended_result_codes(db.get(), 1);
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        return Failure(OpenStatus::Unwritable, "the file is read-only");
    sqlite3_busy_timeout(db.get(), busyMs);

    // The first statement is the first read of the file: a file that is no database fails here.
    std::string mode = QueryText(db.get(), "PRAGMA journal_mode = WAL", rc);
    if (rc != SQLITE_OK) return Failure(Classify(rc, locked), ErrorText(db.get(), rc));
    if (mode != "wal")
        return Failure(OpenStatus::Unwritable, "cannot switch to WAL journal (got " + mode + ")");
    // Statement journals of the upserts live in memory: as temporary files they cost more than the write.
    if ((rc = sqlite3_exec(db.get(), "PRAGMA synchronous = NORMAL; PRAGMA temp_store = MEMORY", nullptr,
                           nullptr, nullptr)) != SQLITE_OK) {
        return Failure(Classify(rc, locked), ErrorText(db.get(), rc));
    }

    std::string check = QueryText(db.get(), "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return Failure(Classify(rc, locked), ErrorText(db.get(), rc));
    if (check != "ok") {
        return Failure(OpenStatus::Unreadable, "integrity check failed: " + FirstProblem(check));
    }

    Layout layout = QueryLayout(db.get(), rc);
    if (rc != SQLITE_OK) return Failure(Classify(rc, locked), ErrorText(db.get(), rc));
    if (layout.version == 0 && layout.objects == 0) {
        // Another instance may make the tables between that look and this one: the look is made again under
        // the write lock, and only an empty file gets them.
        if ((rc = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) == SQLITE_OK) {
            layout = QueryLayout(db.get(), rc);
            if (rc == SQLITE_OK && layout.version == 0 && layout.objects == 0) {
                rc = sqlite3_exec(db.get(), kCreateSchema, nullptr, nullptr, nullptr);
                layout.version = kSchemaVersion;
            }
            if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            std::string error = ErrorText(db.get(), rc);
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return Failure(Classify(rc, locked), error);
        }
    }
    if (layout.version != kSchemaVersion) {
        return Failure(OpenStatus::Unreadable,
                       "unknown schema (user_version " + std::to_string(layout.version) + ")");
    }

    std::string error;
    rc = ReadRows(db.get(), values, error);
    if (rc != SQLITE_OK) {
        // A query that cannot even be prepared means the tables are not ours.
        return Failure((rc & 0xff) == SQLITE_ERROR ? OpenStatus::Unreadable : Classify(rc, locked), error);
    }

    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    std::unique_ptr<PrefsDatabase> database(new PrefsDatabase(std::move(db)));
    if (!database->Prepare(error)) {
        values.clear();
        return Failure(OpenStatus::Unreadable, error);
    }
    return OpenResult{OpenStatus::Ok, std::move(database), {}};
}

// Opens without the create flag and does not look at user_version: a file is accepted when its
// prefs table can be read through the three columns ReadRows asks for.
bool PrefsDatabase::ReadOnly(const std::filesystem::path& file, PrefsStore::ValueMap& values) {
    values.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteConnection db(raw);
    if (rc != SQLITE_OK) return false;
    std::string error;
    return ReadRows(db.get(), values, error) == SQLITE_OK;
}

bool PrefsDatabase::Prepare(std::string& error) {
    struct Item {
        SqliteStatement& statement;
        std::string_view sql;
    };
    // The statements stay compiled for the life of the connection, so a commit only binds and
    // steps. BEGIN IMMEDIATE asks for the write lock at once: a lock held elsewhere fails the
    // first statement, before any row is touched.
    const Item items[] = {
        {begin_, "BEGIN IMMEDIATE"},
        {commit_, "COMMIT"},
        {rollback_, "ROLLBACK"},
        {upsert_, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                  " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {delete_, "DELETE FROM prefs WHERE key = ?1"},
        {deleteAll_, "DELETE FROM prefs"},
    };
    for (const Item& item : items) {
        int rc = SQLITE_OK;
        item.statement = PrepareStatement(db_.get(), item.sql, rc);
        if (rc != SQLITE_OK) {
            error = ErrorText(db_.get(), rc);
            return false;
        }
    }
    return true;
}

bool PrefsDatabase::Write(bool clearAll, const std::set<std::string, std::less<>>& changed,
                          const PrefsStore::ValueMap& values, std::string& error) {
    sqlite3* db = db_.get();
    auto fail = [&](int rc) {
        error = ErrorText(db, rc);
        // Some errors, such as a full disk, can make SQLite roll back by itself, and a failed
        // BEGIN opens nothing; autocommit is then on, and a ROLLBACK would be an error of its own.
        if (sqlite3_get_autocommit(db) == 0) StepAndReset(rollback_.get());
        return false;
    };

    int rc = StepAndReset(begin_.get());
    if (rc != SQLITE_DONE) return fail(rc);
    if (clearAll && (rc = StepAndReset(deleteAll_.get())) != SQLITE_DONE) return fail(rc);
    for (const std::string& key : changed) {
        auto it = values.find(key);
        // With changed {a, b} and values holding only a, a is upserted and b deleted. Deleting a
        // key the table lacks also ends in SQLITE_DONE, so a key set and removed between two
        // commits is no error.
        sqlite3_stmt* statement = it == values.end() ? delete_.get() : upsert_.get();
        // SQLITE_STATIC makes SQLite keep the pointer without copying; the strings stay put in the
        // caller's containers until StepAndReset has run the statement and cleared the bindings.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != values.end()) {
            const PrefsStore::Value& value = it->second;
            sqlite3_bind_int(statement, 2, static_cast<int>(KindOf(value)));
            if (const int32_t* i = std::get_if<int32_t>(&value)) {
                sqlite3_bind_int(statement, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                // Widening to double is exact, so ReadRows narrows it back to the same float.
                sqlite3_bind_double(statement, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_text64(statement, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        if ((rc = StepAndReset(statement)) != SQLITE_DONE) return fail(rc);
    }
    // When COMMIT fails with the transaction still open, fail rolls it back, so the next Write can
    // begin again on this connection.
    if ((rc = StepAndReset(commit_.get())) != SQLITE_DONE) return fail(rc);
    return true;
}

}  // namespace engine::internal
