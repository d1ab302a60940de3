/*
 * Hands out buffers and streams from two process-wide pools, each built on the first call that
 * needs it. Buffers are emptied and trimmed on their way back, so the next user starts with a
 * clean one, whereas streams are disposed and their memory is left to the manager.
 */
#include "net/MessageResPool.h"

namespace NXBasic::Net {

using NXBasic::Common::MemoryStream;
using NXBasic::Common::MemoryStreamManager;
using NXBasic::Common::ObjectPool;

// The pools live for the whole process and are never destroyed, so a channel released during static
// destruction still finds them.
ObjectPool<std::unique_ptr<CircularBuffer>>& MessageResPool::BufferPool() {
    static auto* pool = new ObjectPool<std::unique_ptr<CircularBuffer>>(
        [](ObjectPool<std::unique_ptr<CircularBuffer>>::Callback done) {
            done(std::make_unique<CircularBuffer>());
        },
        [](std::unique_ptr<CircularBuffer> buffer) {
            if (buffer) buffer->Dispose();
        });
    return *pool;
}

MemoryStreamManager& MessageResPool::StreamManager() {
    static auto* manager = new MemoryStreamManager();
    return *manager;
}

std::unique_ptr<CircularBuffer> MessageResPool::CreatCBuffer() {
    return BufferPool().Get();
}

void MessageResPool::ReleaseCBuffer(std::unique_ptr<CircularBuffer> buffer) {
    if (!buffer) return;
    buffer->Clear();
    // Trimming follows Clear so that chunks freed by clearing count as spare too, and it precedes
    // Add because ownership then passes to the pool.
    buffer->TrimCache(PooledSpareChunks);
    BufferPool().Add(std::move(buffer));
}

std::unique_ptr<MemoryStream> MessageResPool::CreatMemoryStream(std::string_view tag, int64_t requiredSize) {
    return StreamManager().GetStreamPtr(tag, requiredSize);
}

void MessageResPool::ReleaseMemoryStream(std::unique_ptr<MemoryStream> stream) {
    // Dispose runs while the object still exists; the unique_ptr then destroys the stream object
    // itself when the function returns.
    if (stream) stream->Dispose();
}

void MessageResPool::ReleaseMemoryStream(MemoryStream& stream) {
    stream.Dispose();
}

// Buffers that a channel still holds are not in the pool and are left alone.
void MessageResPool::Reset() {
    BufferPool().Clear();
    StreamManager().Trim();
}

} // namespace NXBasic::Net
