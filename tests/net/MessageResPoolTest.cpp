/*
 * Checks that the static pools hand back the same buffers and memory blocks after a release, and
 * in what state. The pools outlive a single test, so each test resets them at its start and end.
 * Identity is checked by comparing addresses noted before the release with those of later objects.
 */
#include "net/MessageResPool.h"

#include <gtest/gtest.h>

#include <vector>

using NXBasic::Net::CircularBuffer;
using NXBasic::Net::MessageResPool;

TEST(MessageResPool, ReleasedBufferComesBackClearedWithItsChunks) {
    MessageResPool::Reset();
    auto buffer = MessageResPool::CreatCBuffer();
    ASSERT_TRUE(buffer);
    buffer->Write(std::vector<uint8_t>(3 * CircularBuffer::ChunkSize, 1));
    // Kept for comparing addresses, since ownership moves into the pool on the next line.
    CircularBuffer* raw = buffer.get();
    MessageResPool::ReleaseCBuffer(std::move(buffer));
    EXPECT_EQ(MessageResPool::BufferPool().Count(), 1);

    auto again = MessageResPool::CreatCBuffer();
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(again->Length(), 0);
    // Of the three chunks written, clearing leaves one in use and two in the cache.
    EXPECT_EQ(again->CacheCount(), 2);
    auto fresh = MessageResPool::CreatCBuffer();
    EXPECT_NE(fresh.get(), raw);
    // A backlog of many chunks is not kept for the next user.
    again->Write(std::vector<uint8_t>(40 * CircularBuffer::ChunkSize, 2));
    // This one is released first and is also the next one handed out, so the check below looks at
    // the buffer that held 40 chunks.
    MessageResPool::ReleaseCBuffer(std::move(again));
    MessageResPool::ReleaseCBuffer(std::move(fresh));
    auto trimmed = MessageResPool::CreatCBuffer();
    EXPECT_EQ(trimmed.get(), raw);
    EXPECT_EQ(trimmed->CacheCount(), MessageResPool::PooledSpareChunks);
    MessageResPool::ReleaseCBuffer(std::move(trimmed));
    MessageResPool::Reset();
    EXPECT_EQ(MessageResPool::BufferPool().Count(), 0);
}

TEST(MessageResPool, StreamsReuseTheirMemory) {
    MessageResPool::Reset();
    auto stream = MessageResPool::CreatMemoryStream("message", 65535);
    ASSERT_TRUE(stream);
    EXPECT_GE(stream->Capacity(), 65535);
    EXPECT_EQ(stream->Length(), 0);
    EXPECT_EQ(stream->Tag(), "message");
    const uint8_t* block = stream->GetBuffer().data();
    MessageResPool::ReleaseMemoryStream(std::move(stream));
    EXPECT_EQ(MessageResPool::StreamManager().FreeBlockCount(), 1);

    // The free block of at least 65535 bytes is left alone for a request of 16384 but is reused
    // for 40000, so those two larger requests share a size class.
    auto again = MessageResPool::CreatMemoryStream("message", 16384);
    EXPECT_NE(again->GetBuffer().data(), block) << "a smaller request takes a smaller size class";
    auto big = MessageResPool::CreatMemoryStream("message", 40000);
    EXPECT_EQ(big->GetBuffer().data(), block);
    // Releasing by reference leaves the pointer with the test, which can then see that the stream
    // was disposed.
    MessageResPool::ReleaseMemoryStream(*again);
    EXPECT_TRUE(again->IsDisposed());
    MessageResPool::Reset();
}
