/*
 * Moves bytes through a ring of fixed-size chunks. Writers fill the newest chunk at LastIndex and
 * add another when it is full; readers drain the oldest at FirstIndex and retire it to
 * bufferCache_, from which AddLast takes its next chunk. The two public indices are shared by all
 * of these paths, and AddLast and RemoveFirst leave them alone, so whoever calls those must reset
 * the matching index. When the last chunk is retired the indices go stale until EnsureChunk sets
 * up a fresh one.
 */
#include "net/CircularBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/Format.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::Net {

using NXBasic::Common::LogHelper;
using NXBasic::Common::MemoryStream;
using NXBasic::Common::XDebug;

CircularBuffer::CircularBuffer() {
    AddLast();
}

CircularBuffer::~CircularBuffer() = default;

void CircularBuffer::LogNegativeLength() const {
    XDebug::LogFormat(LogHelper::Net, "CircularBuffer count < 0: {0}, {1}, {2}", count_, LastIndex,
                      FirstIndex);
}

void CircularBuffer::AddLast() {
    Chunk chunk;
    if (!bufferCache_.empty()) {
        chunk = std::move(bufferCache_.back());
        bufferCache_.pop_back();
    } else {
        chunk = std::make_unique_for_overwrite<uint8_t[]>(ChunkSize);
    }
    // The ring is full, or has no slots yet. Growth starts at 4 and doubles, which keeps the size
    // a power of two as the index masks require. Chunks are copied out in logical order: with 4
    // slots and head_ at 3, slots 3, 0, 1, 2 become 0, 1, 2, 3 and the new chunk goes to slot 4.
    if (count_ == queue_.size()) {
        std::vector<Chunk> grown(std::max<size_t>(4, queue_.size() * 2));
        for (size_t i = 0; i < count_; ++i)
            grown[i] = std::move(queue_[(head_ + i) & (queue_.size() - 1)]);
        queue_ = std::move(grown);
        head_ = 0;
    }
    // The raw pointer is taken before the move empties chunk. The ring owns the memory, and
    // growing it later moves the owners, not the bytes, so the pointer stays good.
    lastBuffer_ = chunk.get();
    queue_[(head_ + count_) & (queue_.size() - 1)] = std::move(chunk);
    ++count_;
}

void CircularBuffer::RemoveFirst() {
    if (count_ == 0) return;
    bufferCache_.push_back(std::move(queue_[head_]));
    // The mask wraps the head: with 4 slots, 3 is followed by 0.
    head_ = (head_ + 1) & (queue_.size() - 1);
    --count_;
    // With no chunk in use, the pointer must not keep naming one that is now a spare.
    if (count_ == 0) lastBuffer_ = nullptr;
}

// A buffer whose last chunk was read to its end holds no chunk; the next chunk starts empty.
void CircularBuffer::EnsureChunk() {
    if (count_ > 0) return;
    AddLast();
    LastIndex = 0;
    FirstIndex = 0;
}

std::span<uint8_t> CircularBuffer::First() {
    EnsureChunk();
    return {ChunkAt(0), static_cast<size_t>(ChunkSize)};
}

std::span<uint8_t> CircularBuffer::Last() {
    EnsureChunk();
    return {lastBuffer_, static_cast<size_t>(ChunkSize)};
}

std::span<uint8_t> CircularBuffer::PrepareWriteInNewChunk() {
    EnsureChunk();
    if (LastIndex >= ChunkSize) {
        AddLast();
        LastIndex = 0;
    }
    return {lastBuffer_ + LastIndex, static_cast<size_t>(ChunkSize - LastIndex)};
}

void CircularBuffer::ThrowCommitRange() {
    throw std::out_of_range("CircularBuffer::CommitWrite count");
}

void CircularBuffer::Write(std::span<const uint8_t> bytes) {
    const uint8_t* in = bytes.data();
    size_t remaining = bytes.size();
    while (remaining > 0) {
        // PrepareWrite returns at least one free byte, so each pass makes progress. With LastIndex
        // at 8000, 500 bytes are split into 192 for the newest chunk and 308 for the next one,
        // leaving LastIndex at 308.
        std::span<uint8_t> room = PrepareWrite();
        size_t n = std::min(remaining, room.size());
        std::memcpy(room.data(), in, n);
        LastIndex += static_cast<int32_t>(n);
        in += n;
        remaining -= n;
    }
}

void CircularBuffer::Write(std::span<const uint8_t> bytes, int64_t offset, int64_t count) {
    // The signs are tested first; after that the sum of two non-negative 64-bit values cannot wrap
    // as unsigned.
    if (offset < 0 || count < 0 ||
        static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > bytes.size())
        throw std::out_of_range(engine::Format("CircularBuffer::Write outside the array: {0} {1} {2}",
                                               bytes.size(), offset, count));
    Write(bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(count)));
}

void CircularBuffer::WriteByte(uint8_t value) {
    std::span<uint8_t> room = PrepareWrite();
    room[0] = value;
    ++LastIndex;
}

void CircularBuffer::Write(MemoryStream& stream) {
    int64_t position = stream.Position();
    int64_t length = stream.Length();
    if (position < length) Write(stream.View().subspan(static_cast<size_t>(position)));
    // A position already beyond the end is kept rather than pulled back.
    stream.SetPosition(std::max(position, length));
}

// Copies from the front and retires each chunk it drains. It does not look at LastIndex, so
// callers must first limit count to the stored length, or unwritten bytes would be copied out.
void CircularBuffer::ReadInto(uint8_t* out, size_t count) {
    while (count > 0 && count_ > 0) {
        size_t rest = static_cast<size_t>(ChunkSize - FirstIndex);
        const uint8_t* from = ChunkAt(0) + FirstIndex;
        // Strictly greater: when the request ends exactly at the chunk's end, the code below
        // retires the chunk instead of leaving FirstIndex at ChunkSize.
        if (rest > count) {
            std::memcpy(out, from, count);
            FirstIndex += static_cast<int32_t>(count);
            return;
        }
        std::memcpy(out, from, rest);
        out += rest;
        count -= rest;
        FirstIndex = 0;
        RemoveFirst();
    }
}

size_t CircularBuffer::ReadableSpans(std::span<std::span<const uint8_t>> out) const {
    size_t filled = 0;
    for (size_t i = 0; i < count_ && filled < out.size(); ++i) {
        // Only the oldest chunk starts late and only the newest ends early. Three chunks with
        // FirstIndex 8000 and LastIndex 100 give spans of 192, 8192 and 100 bytes, together the
        // 8484 that Length reports. Empty ranges take no slot in out.
        size_t begin = i == 0 ? static_cast<size_t>(FirstIndex) : 0;
        size_t end = i + 1 == count_ ? static_cast<size_t>(LastIndex) : static_cast<size_t>(ChunkSize);
        if (end > begin) out[filled++] = std::span<const uint8_t>(ChunkAt(i) + begin, end - begin);
    }
    return filled;
}

void CircularBuffer::Consume(int64_t count) {
    // Clamping keeps FirstIndex from passing LastIndex in the newest chunk; a negative count drops
    // nothing.
    count = std::min(count, std::max<int64_t>(0, Length()));
    while (count > 0 && count_ > 0) {
        int64_t rest = ChunkSize - FirstIndex;
        if (rest > count) {
            FirstIndex += static_cast<int32_t>(count);
            return;
        }
        count -= rest;
        FirstIndex = 0;
        RemoveFirst();
    }
}

int32_t CircularBuffer::Read(std::span<uint8_t> bytes, int64_t offset, int64_t count) {
    if (offset < 0 || count < 0 ||
        static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > bytes.size())
        throw std::out_of_range(engine::Format("bufferList length < coutn, buffer length: {0} {1} {2}",
                                               bytes.size(), offset, count));
    // The indices are public, so Length can come out negative; that is treated as empty before the
    // value is used as a size.
    int64_t stored = std::max<int64_t>(0, Length());
    count = std::min(count, stored);
    ReadInto(bytes.data() + offset, static_cast<size_t>(count));
    return static_cast<int32_t>(count);
}

void CircularBuffer::Read(MemoryStream& stream, int64_t count) {
    int64_t stored = Length();
    // Checked before the stream is touched, so a failed request changes neither side.
    if (count < 0 || stored < count)
        throw std::out_of_range(engine::Format("bufferList length < count,{0} {1}", stored, count));
    int64_t position = stream.Position();
    // A position past the end is made the length first, so that SetLengthForOverwrite covers just
    // the range that is about to be filled. The buffer pointer is fetched after both calls, since
    // resizing may move the storage.
    if (position > stream.Length()) stream.SetLength(position);
    if (position + count > stream.Length()) stream.SetLengthForOverwrite(position + count);
    ReadInto(stream.GetBuffer().data() + position, static_cast<size_t>(count));
    stream.SetPosition(position + count);
}

void CircularBuffer::Clear() {
    while (count_ > 1)
        RemoveFirst();
    // The chunk that survives the loop is the newest, so lastBuffer_ still matches it. A buffer
    // without chunks gets one here.
    EnsureChunk();
    LastIndex = 0;
    FirstIndex = 0;
}

void CircularBuffer::TrimCache(int32_t keep) {
    const size_t kept = static_cast<size_t>(std::max(keep, 0));
    if (bufferCache_.size() > kept) bufferCache_.resize(kept);
}

// The buffer can be used again afterwards: the next write finds no chunk, and AddLast rebuilds the
// ring from 4 slots.
void CircularBuffer::Dispose() {
    queue_.clear();
    head_ = 0;
    count_ = 0;
    bufferCache_.clear();
    lastBuffer_ = nullptr;
    LastIndex = 0;
    FirstIndex = 0;
}

} // namespace NXBasic::Net
