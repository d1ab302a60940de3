/*
 * Hands out memory blocks whose sizes are powers of two, and keeps returned ones in per-size free
 * lists for reuse. GetStream passes each stream the shared pool, from which Acquire takes a block
 * and to which Release returns it. The pool's counters change along with its lists, and the
 * manager's getters read them directly.
 */
#include "base/MemoryStreamManager.h"

#include <bit>
#include <stdexcept>
#include <string>

#include "base/internal/StreamBlockPool.h"

namespace NXBasic::Common {

namespace detail {

// The power-of-two rule makes every block size divided by MinimumBlockSize a power of two as well,
// so its trailing zero count can serve as the index into freeByClass.
StreamBlockPool::StreamBlockPool(const MemoryStreamManagerSettings& s) : settings(s) {
    if (settings.MinimumBlockSize < 1 ||
        !std::has_single_bit(static_cast<uint64_t>(settings.MinimumBlockSize)))
        throw std::invalid_argument("MemoryStreamManager: MinimumBlockSize must be a power of two");
}

StreamBlock StreamBlockPool::Acquire(size_t requiredSize) {
    // With a minimum of 4096, a request for 5000 gives 8192, whose class is countr_zero(2) = 1. A
    // request for 0 gets 4096, since bit_ceil(0) is 1.
    size_t size =
        std::max<size_t>(static_cast<size_t>(settings.MinimumBlockSize), std::bit_ceil(requiredSize));
    ++inUse;
    if (static_cast<int64_t>(size) <= settings.MaximumPooledBlockSize) {
        size_t cls = std::countr_zero(size / static_cast<size_t>(settings.MinimumBlockSize));
        // freeByClass grows only in Release, so a class may not have a list yet.
        if (cls < freeByClass.size() && !freeByClass[cls].empty()) {
            StreamBlock block{std::move(freeByClass[cls].back()), size};
            freeByClass[cls].pop_back();
            freeBytes -= static_cast<int64_t>(size);
            --freeBlocks;
            return block;
        }
    }
    return {std::make_unique_for_overwrite<uint8_t[]>(size), size};
}

void StreamBlockPool::Release(StreamBlock block) {
    // Counted before the checks below, because Acquire also counts blocks too large to be kept.
    --inUse;
    auto size = static_cast<int64_t>(block.size);
    // Only blocks of a size class this pool hands out are kept.
    if (size > settings.MaximumPooledBlockSize || size < settings.MinimumBlockSize ||
        !std::has_single_bit(block.size) || freeBytes + size > settings.MaximumFreeBytes)
        return;
    size_t cls = std::countr_zero(block.size / static_cast<size_t>(settings.MinimumBlockSize));
    if (cls >= freeByClass.size()) freeByClass.resize(cls + 1);
    freeByClass[cls].push_back(std::move(block.data));
    freeBytes += size;
    ++freeBlocks;
}

// inUse is left alone, as blocks still held by streams are returned later.
void StreamBlockPool::Trim() {
    freeByClass.clear();
    freeBytes = 0;
    freeBlocks = 0;
}

} // namespace detail

MemoryStreamManager::MemoryStreamManager() : MemoryStreamManager(MemoryStreamManagerSettings{}) {}

MemoryStreamManager::MemoryStreamManager(const MemoryStreamManagerSettings& settings)
    : pool_(std::make_shared<detail::StreamBlockPool>(settings)) {}

MemoryStreamManager::~MemoryStreamManager() = default;

MemoryStream MemoryStreamManager::GetStream(std::string_view tag, int64_t requiredSize) {
    // Must come before the cast, which would turn a negative size into a huge one.
    if (requiredSize < 0) throw std::invalid_argument("MemoryStreamManager::GetStream: requiredSize < 0");
    return MemoryStream(pool_, std::string(tag), static_cast<size_t>(requiredSize));
}

std::unique_ptr<MemoryStream> MemoryStreamManager::GetStreamPtr(std::string_view tag, int64_t requiredSize) {
    return std::make_unique<MemoryStream>(GetStream(tag, requiredSize));
}

const MemoryStreamManagerSettings& MemoryStreamManager::Settings() const {
    return pool_->settings;
}
int64_t MemoryStreamManager::FreeBlockCount() const {
    return pool_->freeBlocks;
}
int64_t MemoryStreamManager::FreeBytes() const {
    return pool_->freeBytes;
}
int64_t MemoryStreamManager::BlocksInUse() const {
    return pool_->inUse;
}
void MemoryStreamManager::Trim() {
    pool_->Trim();
}

} // namespace NXBasic::Common
