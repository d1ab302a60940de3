/*
 * Checks a growable byte stream on its own and as handed out by a manager that pools its blocks.
 * The first tests follow position, length and contents through reads, writes and seeks. The pool
 * tests watch a block move between in use and free: a stream takes one, trades it when it outgrows
 * it, and gives it back on Dispose or destruction.
 */
#include "base/MemoryStream.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "base/MemoryStreamManager.h"

using NXBasic::Common::MemoryStream;
using NXBasic::Common::MemoryStreamManager;
using NXBasic::Common::MemoryStreamManagerSettings;
using NXBasic::Common::SeekOrigin;

TEST(MemoryStream, WriteReadSeekAndLength) {
    MemoryStream s;
    std::vector<uint8_t> bytes(10);
    // Each byte is its position plus one, so a value read back tells where the stream stood.
    std::iota(bytes.begin(), bytes.end(), 1);
    s.Write(bytes);
    EXPECT_EQ(s.Length(), 10);
    EXPECT_EQ(s.Position(), 10);
    EXPECT_EQ(s.ReadByte(), -1);
    // Four before the end of ten is position 6, so a read into eight bytes returns only the
    // remaining four, 7 to 10.
    s.Seek(-4, SeekOrigin::End);
    std::vector<uint8_t> out(8);
    EXPECT_EQ(s.Read(out), 4);
    EXPECT_EQ(out[0], 7);
    s.SetPosition(2);
    EXPECT_EQ(s.ReadByte(), 3);
    s.Seek(1, SeekOrigin::Current);
    EXPECT_EQ(s.ReadByte(), 5);

    s.SetLength(3);
    EXPECT_EQ(s.Position(), 3) << "the position is clamped to a shorter length";
    // Growing again must not bring back the old 4, 5 and 6 that were cut off.
    s.SetLength(6);
    EXPECT_EQ(s.ToArray(), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0}));

    s.SetPosition(8);
    s.WriteByte(9);
    EXPECT_EQ(s.ToArray(), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0, 0, 9})) << "a gap reads as zeros";
}

TEST(MemoryStream, WriteWithOffsetAndCountChecksTheArray) {
    MemoryStream s;
    std::vector<uint8_t> bytes{1, 2, 3, 4};
    s.Write(bytes, 1, 2);
    EXPECT_EQ(s.ToArray(), (std::vector<uint8_t>{2, 3}));
    // Offset 3 plus count 2 ends at 5, past the four bytes.
    EXPECT_THROW(s.Write(bytes, 3, 2), std::out_of_range);
}

TEST(MemoryStream, DisposedStreamRefusesUse) {
    MemoryStream s(16);
    s.Dispose();
    EXPECT_TRUE(s.IsDisposed());
    EXPECT_THROW(s.WriteByte(1), std::logic_error);
}

TEST(MemoryStreamManager, BlocksGoBackAndAreReused) {
    MemoryStreamManager manager;
    // Only the address is compared later; the block belongs to the stream and then to the pool.
    const uint8_t* block = nullptr;
    {
        MemoryStream s = manager.GetStream("message", 65535);
        EXPECT_GE(s.Capacity(), 65535);
        EXPECT_EQ(manager.BlocksInUse(), 1);
        block = s.GetBuffer().data();
    }
    EXPECT_EQ(manager.BlocksInUse(), 0);
    EXPECT_EQ(manager.FreeBlockCount(), 1);
    MemoryStream again = manager.GetStream("message", 65535);
    EXPECT_EQ(again.GetBuffer().data(), block);
    EXPECT_EQ(again.Length(), 0);
    EXPECT_EQ(manager.FreeBlockCount(), 0);
}

TEST(MemoryStreamManager, GrowingStreamTradesItsBlockForALargerOne) {
    MemoryStreamManager manager;
    MemoryStream s = manager.GetStream("grow", 100);
    EXPECT_EQ(s.Capacity(), manager.Settings().MinimumBlockSize);
    std::vector<uint8_t> bytes(10000, 7);
    s.Write(bytes);
    EXPECT_EQ(s.Length(), 10000);
    EXPECT_EQ(s.ToArray(), bytes);
    EXPECT_EQ(manager.FreeBlockCount(), 1) << "the small block went back";
    EXPECT_EQ(manager.BlocksInUse(), 1);
    s.Dispose();
    EXPECT_EQ(manager.FreeBlockCount(), 2);
}

TEST(MemoryStreamManager, KeepsNoMoreIdleBytesThanAllowed) {
    MemoryStreamManagerSettings settings;
    // Two idle blocks of 4096 fill the 8192 bytes, so one of the three small ones is not kept. The
    // huge one exceeds both limits.
    settings.MaximumFreeBytes = 8192;
    settings.MaximumPooledBlockSize = 16384;
    MemoryStreamManager manager(settings);
    {
        MemoryStream a = manager.GetStream("a", 4096);
        MemoryStream b = manager.GetStream("b", 4096);
        MemoryStream c = manager.GetStream("c", 4096);
        MemoryStream huge = manager.GetStream("huge", 100000);
    }
    EXPECT_EQ(manager.FreeBytes(), 8192);
    EXPECT_EQ(manager.FreeBlockCount(), 2);
    manager.Trim();
    EXPECT_EQ(manager.FreeBlockCount(), 0);
}

TEST(MemoryStreamManager, StreamMayOutliveItsManager) {
    MemoryStream s;
    {
        MemoryStreamManager manager;
        s = manager.GetStream("orphan", 10);
    }
    // Needs far more than the 10 bytes asked for, when no manager is left to give a larger block
    // or take the old one back.
    s.Write(std::vector<uint8_t>(9000, 1));
    EXPECT_EQ(s.Length(), 9000);
    s.Dispose();
}
