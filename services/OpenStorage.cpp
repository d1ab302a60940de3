#include "OpenStorage.h"

#include <sys/stat.h>

#include <filesystem>

#include "PgStorage.h"
#include "SqliteStorage.h"

namespace tetherorb::services {

namespace {

// The missing folders of the path, each made for the owner alone (0700); folders already there are left
// as they are.
void MakeFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty() || std::filesystem::exists(folder, ec)) return;
    MakeFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

} // namespace

bool IsPostgresUri(std::string_view db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::unique_ptr<Storage> OpenStorage(const std::string& db, size_t connections) {
    if (IsPostgresUri(db)) return std::make_unique<PgStorage>(db, connections);
    std::filesystem::path file(db);
    if (file.has_parent_path()) MakeFolders(file.parent_path());
    return std::make_unique<SqliteStorage>(file, connections);
}

} // namespace tetherorb::services
