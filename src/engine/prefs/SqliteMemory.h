// SQLite's memory for a process that wants frames without heap calls.
//
// The system SQLite of this platform is built without its lookaside memory, so every statement, cursor and
// journal page of a commit is a call to malloc (160 to 330 for a commit of a few keys). With recycled memory
// installed, SQLite takes its blocks from size-class free lists that keep what it frees (up to a bound), so
// once a store has committed a few times its later commits take nothing from the heap. The blocks come from
// operator new.
//
// SQLite's allocator is process-wide and fixed when SQLite starts: install it at the top of main, before any
// database is opened. Thread-safe.
#pragma once

#include <cstdint>

namespace engine {

// Installs the recycled memory. False, changing nothing, when SQLite has already started in this process
// (a database was opened) or refused the allocator.
bool UseRecycledSqliteMemory();

struct SqliteMemoryStats {
    bool installed = false;
    uint64_t systemAllocations = 0; // blocks taken from the heap: the calls recycling did not spare
    uint64_t requests = 0;          // every allocation SQLite asked for
    uint64_t keptBytes = 0;         // freed blocks waiting for reuse
};
SqliteMemoryStats GetSqliteMemoryStats();

} // namespace engine
