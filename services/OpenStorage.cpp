/*
 * Chooses the storage class by the case-sensitive prefix of db and hands the connection limit to
 * PostgreSQL alone.
 */
#include "OpenStorage.h"

#include <filesystem>

#include "PgStorage.h"
#include "SqliteStorage.h"

namespace tetherorb::services {

std::unique_ptr<Storage> OpenStorage(const std::string& db, size_t connections) {
    if (db.starts_with("postgresql://") || db.starts_with("postgres://"))
        return std::make_unique<PgStorage>(db, connections);
    std::filesystem::path file(db);
    std::error_code ec;
    // A failure lands in ec instead of being thrown, so SqliteStorage is constructed either way.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return std::make_unique<SqliteStorage>(file);
}

} // namespace tetherorb::services
