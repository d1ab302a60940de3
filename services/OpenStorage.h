// The storage that --db names: a "postgresql://" (or "postgres://") URI opens PostgreSQL, anything else is
// the path of an SQLite file (made with its folder when missing).
#pragma once

#include <memory>
#include <string>

#include "Storage.h"

namespace tetherorb::services {

// `connections`: the most PostgreSQL connections open at once (SQLite has one).
std::unique_ptr<Storage> OpenStorage(const std::string& db, size_t connections = 8);

} // namespace tetherorb::services
