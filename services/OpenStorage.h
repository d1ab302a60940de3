// The storage that --db names: a "postgresql://" (or "postgres://") URI opens PostgreSQL, anything else is
// the path of an SQLite file (made 0600 with its missing folders 0700 when missing).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Storage.h"

namespace tetherorb::services {

// A "postgresql://" or "postgres://" URI.
bool IsPostgresUri(std::string_view db);

// `connections`: the most PostgreSQL connections open at once (for SQLite: reading connections beside its
// one writer).
std::unique_ptr<Storage> OpenStorage(const std::string& db, size_t connections = 8);

} // namespace tetherorb::services
