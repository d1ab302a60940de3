// The pools that TCP channels take their byte buffers and streams from, so that connections that come and
// go reuse the same memory:
//   - CircularBuffers from an unlimited ObjectPool (cleared on release, disposed when the pool is cleared);
//     an idle buffer keeps PooledSpareChunks spare chunks, so that one that once held a backlog of
//     megabytes does not hold them for the rest of the process;
//   - MemoryStreams from one MemoryStreamManager with its default settings.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/MemoryStream.h"
#include "base/MemoryStreamManager.h"
#include "base/ObjectPool.h"
#include "net/CircularBuffer.h"

namespace NXBasic::Net {

class MessageResPool {
public:
    static constexpr int32_t PooledSpareChunks = 2;

    static std::unique_ptr<CircularBuffer> CreatCBuffer();
    // Clears the buffer, frees its spare chunks beyond PooledSpareChunks and keeps it for the next
    // CreatCBuffer.
    static void ReleaseCBuffer(std::unique_ptr<CircularBuffer> buffer);

    // An empty stream with at least requiredSize bytes of capacity.
    static std::unique_ptr<NXBasic::Common::MemoryStream> CreatMemoryStream(std::string_view tag,
                                                                            int64_t requiredSize);
    // Disposes the stream: its memory goes back to the manager.
    static void ReleaseMemoryStream(std::unique_ptr<NXBasic::Common::MemoryStream> stream);
    static void ReleaseMemoryStream(NXBasic::Common::MemoryStream& stream);

    static NXBasic::Common::ObjectPool<std::unique_ptr<CircularBuffer>>& BufferPool();
    static NXBasic::Common::MemoryStreamManager& StreamManager();

    // Disposes the idle buffers and frees the idle stream blocks (for tests that want a fresh start).
    static void Reset();
};

} // namespace NXBasic::Net
