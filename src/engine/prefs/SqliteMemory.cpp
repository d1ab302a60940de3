#include "engine/prefs/SqliteMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <new>

namespace engine {

namespace {

// Blocks come from operator new, so that a program counting its allocations there sees SQLite's too.
// Every block starts with a header of 16 bytes (SQLite wants 8-byte alignment; malloc gives 16): the size
// class, or kLarge and the requested size for a block past the largest class, which goes straight to the heap.
constexpr size_t kHeader = 16;
constexpr uint32_t kLarge = 0xffffffffu;
// Past this many freed bytes waiting, blocks go back to the heap: a burst of work keeps no memory for ever.
constexpr uint64_t kMaxKeptBytes = 4u << 20;

// Sizes (header included) in steps of a half and a whole power of two: 16, 24, 32, 48, ... 64 KiB.
constexpr auto kClassSizes = [] {
    std::array<uint32_t, 25> sizes{};
    for (size_t i = 0; i < sizes.size(); ++i) {
        const uint32_t power = 16u << (i / 2);
        sizes[i] = i % 2 == 0 ? power : power + power / 2;
    }
    return sizes;
}();
static_assert(kClassSizes.back() == 65536);

struct Header {
    uint32_t sizeClass;
    uint32_t unused;
    uint64_t largeSize;
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kClassSizes.size()> free{};
    SqliteMemoryStats stats;
};

Pool& ThePool() {
    static Pool* pool = new Pool; // never destroyed: SQLite may free blocks while the process exits
    return *pool;
}

size_t ClassOf(size_t total) {
    return static_cast<size_t>(std::lower_bound(kClassSizes.begin(), kClassSizes.end(), total) - kClassSizes.begin());
}

Header* HeaderOf(void* p) { return reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader); }

void* Malloc(int requested) {
    const size_t n = requested > 0 ? static_cast<size_t>(requested) : 1;
    const size_t sizeClass = ClassOf(n + kHeader);
    Pool& pool = ThePool();
    Header* header = nullptr;
    {
        std::lock_guard lock(pool.mutex);
        ++pool.stats.requests;
        if (sizeClass < kClassSizes.size() && pool.free[sizeClass] != nullptr) {
            FreeBlock* block = pool.free[sizeClass];
            pool.free[sizeClass] = block->next;
            pool.stats.keptBytes -= kClassSizes[sizeClass];
            header = reinterpret_cast<Header*>(block);
        } else {
            ++pool.stats.systemAllocations;
        }
    }
    if (header == nullptr) {
        const size_t total = sizeClass < kClassSizes.size() ? kClassSizes[sizeClass] : n + kHeader;
        header = static_cast<Header*>(::operator new(total, std::nothrow));
        if (header == nullptr) return nullptr;
    }
    header->sizeClass = sizeClass < kClassSizes.size() ? static_cast<uint32_t>(sizeClass) : kLarge;
    header->largeSize = n;
    return reinterpret_cast<char*>(header) + kHeader;
}

void Free(void* p) {
    if (p == nullptr) return;
    Header* header = HeaderOf(p);
    if (header->sizeClass != kLarge) {
        Pool& pool = ThePool();
        std::lock_guard lock(pool.mutex);
        const uint32_t size = kClassSizes[header->sizeClass];
        if (pool.stats.keptBytes + size <= kMaxKeptBytes) {
            auto* block = reinterpret_cast<FreeBlock*>(header);
            block->next = pool.free[header->sizeClass];
            pool.free[header->sizeClass] = block;
            pool.stats.keptBytes += size;
            return;
        }
    }
    ::operator delete(header);
}

int Size(void* p) {
    if (p == nullptr) return 0;
    const Header* header = HeaderOf(p);
    return static_cast<int>(header->sizeClass == kLarge ? header->largeSize
                                                        : kClassSizes[header->sizeClass] - kHeader);
}

void* Realloc(void* p, int requested) {
    if (p == nullptr) return Malloc(requested);
    if (requested <= Size(p)) return p;
    void* larger = Malloc(requested);
    if (larger == nullptr) return nullptr; // SQLite keeps the old block
    std::memcpy(larger, p, static_cast<size_t>(Size(p)));
    Free(p);
    return larger;
}

int Roundup(int requested) {
    const size_t n = requested > 0 ? static_cast<size_t>(requested) : 1;
    const size_t sizeClass = ClassOf(n + kHeader);
    if (sizeClass < kClassSizes.size()) return static_cast<int>(kClassSizes[sizeClass] - kHeader);
    return static_cast<int>((n + 7) & ~size_t{7});
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

} // namespace

bool UseRecycledSqliteMemory() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex); // sqlite3_config allocates nothing: the pool is not asked meanwhile
    if (pool.stats.installed) return true;
    static const sqlite3_mem_methods methods{Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, nullptr};
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) return false;
    pool.stats.installed = true;
    return true;
}

SqliteMemoryStats GetSqliteMemoryStats() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    return pool.stats;
}

} // namespace engine
