// The SQLite side of the preference store: opening and checking the file, reading every row, and writing
// one batch of changes as a transaction. Used only by PrefsStore.
//
// Schema (user_version 1):
//   prefs(key TEXT PRIMARY KEY, kind INTEGER, value)   kind 0 = integer, 1 = real, 2 = text
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/prefs/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::internal {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

class PrefsDatabase {
public:
    enum class OpenStatus {
        Ok,
        Unreadable,  // not a SQLite database, corrupt, or another schema: move it aside
        Unwritable,  // the file or its folder cannot be written (permissions, missing folder, disk)
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::Ok;
        std::unique_ptr<PrefsDatabase> database;  // set when Ok
        std::string error;                        // why, when not Ok
    };

    // Opens (creates) the store and reads every row into values. A file that another instance holds locked
    // while it opens or makes it is tried again for up to two seconds before it counts as unwritable.
    static OpenResult Open(const std::filesystem::path& file, PrefsStore::ValueMap& values);
    // Reads what a store holds without writing to it (for a store that cannot be written). False when the
    // file cannot be read either; values is then left empty.
    static bool ReadOnly(const std::filesystem::path& file, PrefsStore::ValueMap& values);

    // One transaction: every row deleted first when clearAll, then each key of changed upserted from
    // values or deleted when values no longer holds it. On failure the transaction is rolled back.
    bool Write(bool clearAll, const std::set<std::string, std::less<>>& changed,
               const PrefsStore::ValueMap& values, std::string& error);

private:
    // One attempt, waiting at most busyMs for a lock; `locked` tells that another connection held the file.
    static OpenResult OpenOnce(const std::filesystem::path& file, PrefsStore::ValueMap& values, int busyMs,
                               bool& locked);
    explicit PrefsDatabase(SqliteConnection connection);
    bool Prepare(std::string& error);

    SqliteConnection db_;
    SqliteStatement begin_;
    SqliteStatement commit_;
    SqliteStatement rollback_;
    SqliteStatement upsert_;
    SqliteStatement delete_;
    SqliteStatement deleteAll_;
};

}  // namespace engine::internal
