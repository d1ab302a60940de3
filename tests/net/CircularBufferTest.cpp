/*
 * Pins down how the chunked byte buffer stores, hands out and recycles its memory, mostly by
 * checking its public counters and indices right after each operation. The tests first walk the
 * edges of a single 8192-byte chunk, then the failing reads, the stream overloads, the emptied
 * buffer and the recycling of spare chunks. Two tests write FirstIndex directly, because callers
 * may move it themselves and the length is derived from it. The last test drives the write, read
 * and gather-send paths at random against a deque that acts as the model.
 */
#include "net/CircularBuffer.h"

#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "CodecLogCapture.h"
#include "base/MemoryStream.h"

using NXBasic::Common::MemoryStream;
using NXBasic::Net::CircularBuffer;

namespace {

// Values wrap after 255, so a long sequence repeats every 256 bytes; Sequence(8192) is 32 full
// rounds, and the byte that would follow it is 0 again.
std::vector<uint8_t> Sequence(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

} // namespace

TEST(CircularBuffer, ChunkBoundaryAt8192) {
    CircularBuffer buffer;
    EXPECT_EQ(buffer.ChunkCount(), 1);
    buffer.Write(Sequence(8192));
    EXPECT_EQ(buffer.ChunkCount(), 1);
    EXPECT_EQ(buffer.LastIndex, 8192);
    EXPECT_EQ(buffer.Length(), 8192);

    // A full chunk stays the last one with LastIndex at 8192; the next chunk is added when byte
    // 8193 arrives, which then sits at index 0 and leaves LastIndex at 1.
    buffer.WriteByte(0xAB);
    EXPECT_EQ(buffer.ChunkCount(), 2);
    EXPECT_EQ(buffer.LastIndex, 1);
    EXPECT_EQ(buffer.Length(), 8193);

    // Reading exactly one chunk's worth uses up the first chunk. It moves to the cache, FirstIndex
    // returns to 0, and the single byte 0xAB is now at the front.
    std::vector<uint8_t> out(8192);
    EXPECT_EQ(buffer.Read(out), 8192);
    EXPECT_EQ(out, Sequence(8192));
    EXPECT_EQ(buffer.ChunkCount(), 1);
    EXPECT_EQ(buffer.CacheCount(), 1);
    EXPECT_EQ(buffer.FirstIndex, 0);
    EXPECT_EQ(buffer.Length(), 1);
    EXPECT_EQ(buffer.First()[0], 0xAB);
}

TEST(CircularBuffer, ReadReturnsWhatIsStoredWhenLessThanAsked) {
    CircularBuffer buffer;
    buffer.Write(Sequence(40));
    std::vector<uint8_t> out(100);
    EXPECT_EQ(buffer.Read(out, 0, 100), 40);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 40), Sequence(40));
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_EQ(buffer.Read(out, 0, 100), 0);
}

TEST(CircularBuffer, ReadIntoTooSmallTargetThrowsAndTakesNothing) {
    CircularBuffer buffer;
    buffer.Write(Sequence(10));
    std::vector<uint8_t> out(8);
    try {
        // Offset 4 plus count 5 needs 9 bytes and the target has 8. The message lists target size,
        // offset and count, and the check comes before any byte is taken, so all 10 stay stored.
        buffer.Read(out, 4, 5);
        FAIL() << "expected an exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "bufferList length < coutn, buffer length: 8 4 5");
    }
    EXPECT_EQ(buffer.Length(), 10);
}

TEST(CircularBuffer, ReadIntoStreamNeedsEveryByteAsked) {
    CircularBuffer buffer;
    buffer.Write(Sequence(10, 1));
    MemoryStream stream;
    try {
        // Unlike the vector overload, which returns a short count, the stream overload is all or
        // nothing: 11 asked of 10 throws, and the full read below shows that the failed call
        // consumed nothing.
        buffer.Read(stream, 11);
        FAIL() << "expected an exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "bufferList length < count,10 11");
    }
    buffer.Read(stream, 10);
    EXPECT_EQ(stream.ToArray(), Sequence(10, 1));
    EXPECT_EQ(stream.Position(), 10);
    EXPECT_EQ(buffer.Length(), 0);
}

TEST(CircularBuffer, WriteFromStreamTakesFromItsPosition) {
    MemoryStream stream;
    stream.Write(Sequence(20));
    stream.SetPosition(5);
    CircularBuffer buffer;
    // Position 5 of 20 leaves 15 bytes, beginning with the value 5. The write also moves the
    // source stream to its end.
    buffer.Write(stream);
    EXPECT_EQ(buffer.Length(), 15);
    EXPECT_EQ(stream.Position(), 20);
    std::vector<uint8_t> out(15);
    buffer.Read(out);
    EXPECT_EQ(out, Sequence(15, 5));
}

// A buffer whose only chunk was read to its very end holds no chunk; what follows must start clean.
TEST(CircularBuffer, DrainingTheLastFullChunkLeavesAnEmptyUsableBuffer) {
    CircularBuffer buffer;
    buffer.Write(Sequence(8192));
    std::vector<uint8_t> out(8192);
    ASSERT_EQ(buffer.Read(out), 8192);
    EXPECT_EQ(buffer.ChunkCount(), 0);
    EXPECT_EQ(buffer.Length(), 0);

    (void)buffer.First(); // a sender peeking at the empty buffer
    EXPECT_EQ(buffer.Length(), 0);
    buffer.Write(Sequence(3, 7));
    EXPECT_EQ(buffer.Length(), 3);
    ASSERT_EQ(buffer.Read(out, 0, 3), 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
}

TEST(CircularBuffer, ClearKeepsOneChunkAndRecyclesTheRest) {
    CircularBuffer buffer;
    // 3 * 8192 + 5 bytes fill three chunks and start a fourth; Clear keeps one of the four in use
    // and puts the other three in the cache.
    buffer.Write(Sequence(3 * 8192 + 5));
    EXPECT_EQ(buffer.ChunkCount(), 4);
    buffer.Clear();
    EXPECT_EQ(buffer.ChunkCount(), 1);
    EXPECT_EQ(buffer.CacheCount(), 3);
    EXPECT_EQ(buffer.Length(), 0);
    // Two chunks of data fit in the chunk that was kept plus one from the cache, so the cache
    // drops from 3 to 2.
    buffer.Write(Sequence(2 * 8192));
    EXPECT_EQ(buffer.CacheCount(), 2); // spare chunks are used before new ones are made
}

TEST(CircularBuffer, SenderAdvancingFirstIndexItself) {
    CircularBuffer buffer;
    buffer.Write(Sequence(8192 + 100));
    // What a channel's send does: bytes from FirstIndex up to the chunk's end, then drop the chunk.
    std::span<uint8_t> first = buffer.First();
    EXPECT_EQ(first[0], 0);
    // FirstIndex is moved past the whole chunk, then set back to 0 before RemoveFirst, because it
    // must refer to the chunk that becomes the front. What remains is the 100 bytes of the second
    // chunk.
    buffer.FirstIndex += 8192;
    ASSERT_EQ(buffer.FirstIndex, CircularBuffer::ChunkSize);
    buffer.FirstIndex = 0;
    buffer.RemoveFirst();
    EXPECT_EQ(buffer.Length(), 100);
    EXPECT_EQ(buffer.First()[0], static_cast<uint8_t>(8192 % 256));
}

TEST(CircularBuffer, NegativeLengthIsReportedOnTheNetChannel) {
    codectest::CodecLogCapture logs;
    CircularBuffer buffer;
    // One chunk with LastIndex 0 and FirstIndex 5 gives 0 - 5 = -5. The negative value is returned
    // as it is, and the log line shows chunk count, LastIndex and FirstIndex.
    buffer.FirstIndex = 5; // a caller that advanced past the write position
    EXPECT_EQ(buffer.Length(), -5);
    EXPECT_TRUE(logs.Has("[net]CircularBuffer count < 0: 1, 0, 5", engine::LogType::Log));
}

// Random writes and reads of every size against a plain deque: order, content and length always agree.
TEST(CircularBuffer, MatchesAByteQueueUnderRandomTraffic) {
    // The fixed seed makes a failing step repeatable.
    std::mt19937 rng(1234);
    CircularBuffer buffer;
    std::deque<uint8_t> model;
    uint8_t next = 0;
    std::vector<uint8_t> scratch(40000);
    for (int step = 0; step < 2000; ++step) {
        // Every 50th step may ask for up to 30000 bytes, enough to span four chunks in one call;
        // the others stay at 3000 or below. The scratch array of 40000 holds the largest read.
        size_t n = std::uniform_int_distribution<size_t>(0, step % 50 == 0 ? 30000 : 3000)(rng);
        const unsigned op = rng() % 3;
        if (op == 0) {
            std::vector<uint8_t> bytes(n);
            for (uint8_t& b : bytes)
                model.push_back(b = next++);
            // Single bytes go through WriteByte, so both write paths are mixed in the same stream
            // of values.
            if (n == 1) {
                buffer.WriteByte(bytes[0]);
            } else {
                buffer.Write(bytes);
            }
        } else if (op == 1) {
            int32_t got = buffer.Read(scratch, 0, static_cast<int64_t>(n));
            ASSERT_EQ(static_cast<size_t>(got), std::min(n, model.size()));
            for (int32_t i = 0; i < got; ++i) {
                ASSERT_EQ(scratch[i], model.front()) << "step " << step;
                model.pop_front();
            }
        } else {
            // A gather sender: the spans hold the stored bytes in order; it sends a prefix of them.
            std::span<const uint8_t> spans[4];
            size_t filled = buffer.ReadableSpans(spans);
            size_t offered = 0;
            for (size_t s = 0; s < filled; ++s) {
                for (uint8_t b : spans[s]) {
                    ASSERT_LT(offered, model.size());
                    ASSERT_EQ(b, model[offered++]) << "step " << step;
                }
            }
            // Four filled spans may leave more data behind them, so the total can be checked
            // against the model only when there was room to spare.
            if (filled < 4) {
                ASSERT_EQ(offered, model.size()) << "fewer spans than room means everything";
            }
            // A sender can't consume more than the spans offered it, so n is capped; this also
            // keeps the erase inside the model.
            size_t sent = std::min(n, offered);
            buffer.Consume(static_cast<int64_t>(sent));
            model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(sent));
        }
        ASSERT_EQ(buffer.Length(), static_cast<int64_t>(model.size()));
    }
}
