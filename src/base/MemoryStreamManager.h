// A pool of memory blocks for MemoryStreams: streams taken from the manager borrow a block sized for what
// they need and hand it back when disposed, so connections that come and go reuse the same few blocks.
//
//   MemoryStreamManager manager;
//   MemoryStream stream = manager.GetStream("message", 65535);   // at least 65535 bytes of capacity
//   ...
//   stream.Dispose();                                            // the block goes back to the manager
//
// Blocks are kept by size class (powers of two from MinimumBlockSize); at most MaximumFreeBytes stay idle,
// and blocks above MaximumPooledBlockSize are never kept. A stream may outlive its manager: its block is
// then simply freed. Used from one thread at a time; takes no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/MemoryStream.h"

namespace NXBasic::Common {

struct MemoryStreamManagerSettings {
    int64_t MinimumBlockSize = 4096;          // bytes; smaller requests get a block of this size
    int64_t MaximumPooledBlockSize = 1 << 20; // bytes; larger blocks are freed on return
    int64_t MaximumFreeBytes = 16 << 20;      // bytes kept idle across all size classes
};

class MemoryStreamManager {
public:
    MemoryStreamManager();
    explicit MemoryStreamManager(const MemoryStreamManagerSettings& settings);
    ~MemoryStreamManager();
    MemoryStreamManager(const MemoryStreamManager&) = delete;
    MemoryStreamManager& operator=(const MemoryStreamManager&) = delete;

    // An empty stream (length 0, position 0) with a capacity of at least requiredSize bytes.
    MemoryStream GetStream(std::string_view tag, int64_t requiredSize = 0);
    std::unique_ptr<MemoryStream> GetStreamPtr(std::string_view tag, int64_t requiredSize = 0);

    const MemoryStreamManagerSettings& Settings() const;
    // Idle blocks and their bytes; blocks handed out and not yet returned.
    int64_t FreeBlockCount() const;
    int64_t FreeBytes() const;
    int64_t BlocksInUse() const;
    // Frees every idle block.
    void Trim();

private:
    std::shared_ptr<detail::StreamBlockPool> pool_;
};

} // namespace NXBasic::Common
