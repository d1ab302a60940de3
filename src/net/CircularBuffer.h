// A FIFO of bytes kept in chunks of 8192 bytes: the buffer of each direction of a TCP connection.
//
// Chunks in use sit in a queue, oldest first; emptied chunks go to a spare queue and are reused, so a
// buffer that has reached its working size allocates nothing more. The read position lives in the oldest
// chunk (FirstIndex), the write position in the newest (LastIndex):
//     Length = (chunks in use - 1) * ChunkSize + LastIndex - FirstIndex
// A sender may take bytes straight from First() at FirstIndex, advance FirstIndex itself and call
// RemoveFirst() when it reaches ChunkSize (then setting FirstIndex back to 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/MemoryStream.h"

namespace NXBasic::Net {

class CircularBuffer {
public:
    static constexpr int32_t ChunkSize = 8192;

    CircularBuffer();
    ~CircularBuffer();
    CircularBuffer(const CircularBuffer&) = delete;
    CircularBuffer& operator=(const CircularBuffer&) = delete;

    int64_t Length() const {
        if (count_ == 0) return 0;
        const int64_t count = (static_cast<int64_t>(count_) - 1) * ChunkSize + LastIndex - FirstIndex;
        if (count < 0) LogNegativeLength();
        return count;
    }

    // Appends a chunk (a spare one when there is one) and makes it the newest.
    void AddLast();
    // Moves the oldest chunk to the spare queue.
    void RemoveFirst();
    // The oldest and the newest chunk (ChunkSize bytes each); a chunk is added first when none is in use.
    std::span<uint8_t> First();
    std::span<uint8_t> Last();

    void Write(std::span<const uint8_t> bytes);
    void Write(std::span<const uint8_t> bytes, int64_t offset, int64_t count);
    void WriteByte(uint8_t value);
    // Appends everything from the stream's position to its end; the stream's position moves to its end.
    void Write(NXBasic::Common::MemoryStream& stream);

    // Moves up to count bytes into bytes[offset...]; returns how many were moved (fewer when less is
    // stored). Throws std::out_of_range when offset + count exceeds the target.
    int32_t Read(std::span<uint8_t> bytes, int64_t offset, int64_t count);
    int32_t Read(std::span<uint8_t> bytes) { return Read(bytes, 0, static_cast<int64_t>(bytes.size())); }
    // Moves exactly count bytes into the stream at its position. Throws std::out_of_range when fewer are
    // stored.
    void Read(NXBasic::Common::MemoryStream& stream, int64_t count);

    // Direct access for writers that fill the buffer in place (a chunk is added when the newest is full):
    // the free part of the newest chunk, then CommitWrite with the bytes actually written into it.
    std::span<uint8_t> PrepareWrite() {
        if (count_ == 0 || LastIndex >= ChunkSize) return PrepareWriteInNewChunk();
        return {lastBuffer_ + LastIndex, static_cast<size_t>(ChunkSize - LastIndex)};
    }
    void CommitWrite(int32_t count) {
        if (count < 0 || count > ChunkSize - LastIndex) ThrowCommitRange();
        LastIndex += count;
    }

    // Direct access for senders that hand several chunks to one gather write: fills `out` with the stored
    // bytes in order, one span per chunk, and returns how many spans it filled. The spans stay valid until
    // the buffer changes. Consume then drops the bytes actually sent from the front.
    size_t ReadableSpans(std::span<std::span<const uint8_t>> out) const;
    void Consume(int64_t count);

    // Returns all chunks but one to the spare queue and empties the buffer.
    void Clear();
    // Frees spare chunks beyond the first `keep`.
    void TrimCache(int32_t keep);
    // Drops every chunk, spare ones included.
    void Dispose();

    int32_t ChunkCount() const { return static_cast<int32_t>(count_); }
    int32_t CacheCount() const { return static_cast<int32_t>(bufferCache_.size()); }

    int32_t LastIndex = 0;  // write position in the newest chunk
    int32_t FirstIndex = 0; // read position in the oldest chunk

private:
    using Chunk = std::unique_ptr<uint8_t[]>;

    uint8_t* ChunkAt(size_t i) const { return queue_[(head_ + i) & (queue_.size() - 1)].get(); }
    void EnsureChunk();
    void LogNegativeLength() const;
    std::span<uint8_t> PrepareWriteInNewChunk();
    [[noreturn]] static void ThrowCommitRange();
    void ReadInto(uint8_t* out, size_t count);

    // The chunks in use, a ring over a power-of-two vector so that cycling chunks allocates nothing.
    std::vector<Chunk> queue_;
    size_t head_ = 0;
    size_t count_ = 0;
    std::vector<Chunk> bufferCache_;
    uint8_t* lastBuffer_ = nullptr;
};

} // namespace NXBasic::Net
