/*
 * Checks the 12-byte message header in both directions, and how message objects treat a size that
 * doesn't match their data. The header holds two 16-bit ids followed by a 32-bit time and a 32-bit
 * index, and the body comes after it. Serialized output lives in one stream that the packer
 * reuses, so a result has to be copied or parsed before the next call. Bad input is reported
 * through the log, with an empty result or a size of 0, which is why those tests capture log
 * lines.
 */
#include "net/MessagePacker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "CodecLogCapture.h"
#include "base/MemoryStream.h"
#include "net/MPInfo.h"

using NXBasic::Common::MemoryStream;
using NXBasic::Net::MessagePacker;
using NXBasic::Net::MPInfo;

namespace {

std::vector<uint8_t> Bytes(const MemoryStream& stream) {
    return stream.ToArray();
}

} // namespace

TEST(MessagePacker, HeaderOfTheGatewayHeartbeat) {
    MessagePacker packer;
    // 300 is 0x012C and goes out as 2C 01, 304 is 0x0130 and goes out as 30 01. Then come four
    // zero bytes of time and 304 once more as a 32-bit index.
    MPInfo info({}, 0, 300, 304, 0, 304, 0);
    EXPECT_EQ(Bytes(packer.SerializeTo(info)),
              (std::vector<uint8_t>{0x2C, 0x01, 0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x30, 0x01, 0x00, 0x00}));
}

TEST(MessagePacker, HeaderFieldsAreLittleEndianAndIdsKeepTheirLow16Bits) {
    MessagePacker packer;
    // The size of 2 is below the three bytes supplied, so 0xCC isn't sent. 0x12345 loses its top
    // digit and becomes 0x2345; 0x1FFFF becomes 0xFFFF.
    MPInfo info(std::vector<uint8_t>{0xAA, 0xBB, 0xCC}, 2, 0x12345, 0x1FFFF, 0x01020304, 0xA0B0C0D0, 0);
    std::vector<uint8_t> body = Bytes(packer.SerializeTo(info));
    EXPECT_EQ(body, (std::vector<uint8_t>{0x45, 0x23, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0,
                                          0xA0, 0xAA, 0xBB}));
    std::optional<MPInfo> back = packer.DeserializeFrom(packer.SerializeTo(info));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mainId, 0x2345);
    EXPECT_EQ(back->subId, 0xFFFF);
    EXPECT_EQ(back->nTime, 0x01020304u);
    EXPECT_EQ(back->nIndex, 0xA0B0C0D0u);
    EXPECT_EQ(back->dataSize, 2);
    EXPECT_EQ(back->data, (std::vector<uint8_t>{0xAA, 0xBB}));
}

TEST(MessagePacker, SerializeToReusesOneStreamAndTruncatesIt) {
    MessagePacker packer;
    MemoryStream& first = packer.SerializeTo(MPInfo(std::vector<uint8_t>(100, 1), 100, 1, 2, 3, 4, 0));
    // 12 header bytes plus 100 data bytes. The second call must cut the shared stream back to 12,
    // or old data would follow the new header.
    EXPECT_EQ(first.Length(), 112);
    MemoryStream& second = packer.SerializeTo(MPInfo({}, 0, 1, 2, 3, 4, 0));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.Length(), 12);
}

TEST(MessagePacker, HeaderOnlyBodyGivesAnEmptyMessageStampedWithTheReceiveTime) {
    MessagePacker packer;
    MemoryStream body;
    body.Write(std::vector<uint8_t>(12, 0));
    // The receive time is in whole seconds; the allowance of 2 covers a second boundary passing
    // during the call.
    auto before = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    std::optional<MPInfo> info = packer.DeserializeFrom(body);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dataSize, 0);
    EXPECT_TRUE(info->data.empty());
    EXPECT_GE(info->nTimeReceive, before);
    EXPECT_LE(info->nTimeReceive, before + 2);
}

TEST(MessagePacker, BodyShorterThanTheHeaderIsRefused) {
    codectest::CodecLogCapture logs;
    MessagePacker packer;
    // 11 is the longest length that still can't hold the 12-byte header.
    for (size_t n : {0u, 1u, 11u}) {
        MemoryStream body;
        body.Write(std::vector<uint8_t>(n, 0x55));
        EXPECT_FALSE(packer.DeserializeFrom(body)) << n;
        EXPECT_TRUE(logs.HasError("[net]DeserializeFrom packet too short: " + std::to_string(n)));
    }
}

TEST(MPInfo, FullConstructorRefusesASizeItsDataCannotHold) {
    codectest::CodecLogCapture logs;
    // A size larger than the data is replaced by 0 and the refused size is logged: 5 against no
    // bytes, then 3 against two.
    MPInfo none(std::vector<uint8_t>{}, 5, 1, 2, 0, 0, 0);
    EXPECT_EQ(none.dataSize, 0);
    MPInfo shortData(std::vector<uint8_t>{1, 2}, 3, 1, 2, 0, 0, 0);
    EXPECT_EQ(shortData.dataSize, 0);
    EXPECT_EQ(logs.Errors(), (std::vector<std::string>{"[net]dataSize!=0:5", "[net]dataSize!=0:3"}));

    std::vector<uint8_t> scratch{7, 8, 9, 10};
    // A size smaller than the data is accepted, and the message takes just the first 2 of the 4
    // bytes.
    MPInfo view(std::span<const uint8_t>(scratch), 2, 1, 2, 0, 0, 0);
    EXPECT_EQ(view.data, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(view.Body().size(), 2u);
}
