/*
 * Checks the protobuf packet wrapper: fields set on Value are serialized to bytes and parsed back,
 * and the two failure paths must report through the log and their return value rather than throw.
 */
#include "net/PBPacket.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CodecLogCapture.h"
#include "CodecTest.pb.h"

using NXBasic::Net::Packet;
using NXBasic::Net::PBPacket;
using tetherorb::codectest::ConnectKeyPb;

TEST(PBPacket, RoundTripThroughTheByteArrayHelpers) {
    PBPacket<ConnectKeyPb> packet;
    packet.Value.set_socket_gateway3(11);
    packet.Value.set_socket_client(22);
    packet.Value.set_gateway3(7);
    std::optional<std::vector<uint8_t>> bytes = packet.ByteArray();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), packet.Value.ByteSizeLong());
    auto back = Packet::Deserialize<PBPacket<ConnectKeyPb>>(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Value.socket_gateway3(), 11u);
    EXPECT_EQ(back->Value.socket_client(), 22u);
    EXPECT_EQ(back->Value.gateway3(), 7u);
}

TEST(PBPacket, ToDataFailsWhenTheBufferIsTooSmall) {
    codectest::CodecLogCapture logs;
    PBPacket<ConnectKeyPb> packet;
    packet.Value.set_socket_gateway3(1);
    packet.Value.set_socket_client(2);
    std::array<uint8_t, 4> small{};
    // Starts at -1 so that the later check for 0 proves ToData writes the size even when it fails.
    int64_t size = -1;
    EXPECT_EQ(packet.ToData(small, size), 0);
    EXPECT_EQ(size, 0);
    // The message holds 10, the bytes needed, and 4, the bytes offered: two fixed32 fields take
    // one tag byte and four value bytes each.
    EXPECT_EQ(logs.Errors(), std::vector<std::string>{"[net]PBPacket ToData buffer too small:10,4"});
}

TEST(PBPacket, GarbageIsRejected) {
    codectest::CodecLogCapture logs;
    std::vector<uint8_t> garbage{0x0D, 0x01}; // a fixed32 field cut short
    EXPECT_FALSE(Packet::Deserialize<PBPacket<ConnectKeyPb>>(garbage));
    EXPECT_EQ(logs.Errors(),
              std::vector<std::string>{"[net]PBPacket FromData error:tetherorb.codectest.ConnectKeyPb,2"});
}
