// The block store behind MemoryStreamManager, shared with the streams that borrow from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/MemoryStreamManager.h"

namespace NXBasic::Common::detail {

struct StreamBlock {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

struct StreamBlockPool {
    explicit StreamBlockPool(const MemoryStreamManagerSettings& s);

    StreamBlock Acquire(size_t requiredSize);
    void Release(StreamBlock block);
    void Trim();

    MemoryStreamManagerSettings settings;
    std::vector<std::vector<std::unique_ptr<uint8_t[]>>> freeByClass; // index: log2(size / minimum)
    int64_t freeBytes = 0;
    int64_t freeBlocks = 0;
    int64_t inUse = 0;
};

} // namespace NXBasic::Common::detail
