/*
 * Checks how packet messages turn into bytes and back, and what is logged when they can't. A test
 * message lists its fields once in Fields, and that walk serves both writing (ToData, ByteArray)
 * and reading (FromData, Deserialize), so the order of the w calls is the order on the wire.
 * HandWritten has no field list: its tests call Reset or ResetReadOnly first, then move the cursor
 * with single write and read calls. Log lines are mostly compared word for word, so a changed text
 * fails here too. The last tests fix the sizes and layouts of the gateway messages.
 */
#include "net/VPacketBase.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CodecLogCapture.h"
#include "net/GatewayMessages.h"

using namespace NXBasic::Net;

namespace {

// The underlying type sets the wire size: one byte, so A (17) is sent as 0x11.
enum class Small : uint8_t { A = 17 };

struct EnumOnly : VPacketBase {
    Small value = Small::A;
    void Fields(FieldWalker& w) override { w(value, "value"); }
};

// The fields add up to 44 bytes with no padding between them. Changing the order or a default here
// means changing the expected table in the test as well.
struct AllKinds : VPacketBase {
    bool b = true;
    char16_t c = u'\u4E2D';
    uint8_t u8 = 0xFE;
    int16_t i16 = -2;
    uint16_t u16 = 0x1234;
    int32_t i32 = -3;
    uint32_t u32 = 0x89ABCDEF;
    int64_t i64 = -4;
    uint64_t u64 = 0x0102030405060708ull;
    float f = 1.0f;
    double d = -2.0;
    void Fields(FieldWalker& w) override {
        w(b, "b")(c, "c")(u8, "u8")(i16, "i16")(u16, "u16")(i32, "i32");
        w(u32, "u32")(i64, "i64")(u64, "u64")(f, "f")(d, "d");
    }
};

struct CharArray : VPacketBase {
    // The two trailing zeros are part of the value on the wire: 4 units of 2 bytes make 8 bytes.
    std::array<char16_t, 4> text{u'a', u'b', 0, 0};
    void Fields(FieldWalker& w) override { w(text, "text"); }
};

struct Bytes2D : VPacketBase {
    Array2D<uint8_t> grid{2, 3};
    void Fields(FieldWalker& w) override { w(grid, "grid"); }
};

// Takes 1 + 10 + 2 = 13 bytes, with key starting at offset 1.
struct Outer : VPacketBase {
    uint8_t head = 0xA1;
    ClientConnectKey key{1, 2, 3};
    uint16_t tail = 0xBEEF;
    void Fields(FieldWalker& w) override { w(head, "head")(key, "key")(tail, "tail"); }
};

// The first two fields are of kinds the codec refuses, so only after reaches the wire and the
// whole message is one byte.
struct WithRefused : VPacketBase {
    int8_t signedByte = -1;
    std::string text = "x";
    uint8_t after = 9;
    void Fields(FieldWalker& w) override { w(signedByte, "signedByte")(text, "text")(after, "after"); }
};

struct Optional : VPacketBase {
    uint8_t first = 1;
    // Null by default, which stops a walk at this field. Once set, the message takes 1 + 10 + 1 =
    // 12 bytes.
    std::unique_ptr<ClientConnectKey> nKey;
    uint8_t last = 2;
    void Fields(FieldWalker& w) override { w(first, "first")(nKey, "nKey")(last, "last"); }
};

// A nested message that cannot be written: it has an absent field.
struct WithIncomplete : VPacketBase {
    uint8_t head = 0xA1;
    Optional inner;
    uint8_t tail = 0xB2;
    void Fields(FieldWalker& w) override { w(head, "head")(inner, "inner")(tail, "tail"); }
};

struct KeyList : VPacketBase {
    // The length of 2 is set here because the wire carries no count: a reader takes as many keys
    // as the vector already has slots, and both slots start out null.
    std::vector<std::unique_ptr<ClientConnectKey>> keys = std::vector<std::unique_ptr<ClientConnectKey>>(2);
    void Fields(FieldWalker& w) override { w(keys, "keys"); }
};

// A message that serializes by hand, the way mask groups and strings are used.
struct HandWritten : VPacketBase {
    using VPacketBase::nMask;
};

// Copies the bytes out, since a span only views storage that it does not own. The length comes
// from the span; size is only there to satisfy the call.
template <typename M> std::vector<uint8_t> Serialize(M& message) {
    int64_t size = 0;
    std::span<const uint8_t> bytes = message.ByteArray(size);
    return {bytes.begin(), bytes.end()};
}

} // namespace

TEST(VPacketBase, ClientKeySerializesToTenBytes) {
    ClientConnectKey key(1, 2, 3);
    EXPECT_EQ(Serialize(key), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0}));
}

TEST(VPacketBase, OneByteEnumRoundTripsWithoutALengthWarning) {
    codectest::CodecLogCapture logs;
    EnumOnly message;
    std::vector<uint8_t> bytes = Serialize(message);
    EXPECT_EQ(bytes, std::vector<uint8_t>{0x11});
    // With -1 as the stated length no mismatch is logged, although one byte is consumed.
    auto back = Packet::Deserialize<EnumOnly>(bytes, -1);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<int>(back->value), 17);
    EXPECT_TRUE(logs.Errors().empty());
}

TEST(VPacketBase, EveryWireKindHasItsFixedLittleEndianEncoding) {
    AllKinds message;
    std::vector<uint8_t> expected{
        0x01,                                           // bool
        0x2D, 0x4E,                                     // char16_t U+4E2D
        0xFE,                                           // byte
        0xFE, 0xFF,                                     // int16 -2
        0x34, 0x12,                                     // uint16
        0xFD, 0xFF, 0xFF, 0xFF,                         // int32 -3
        0xEF, 0xCD, 0xAB, 0x89,                         // uint32
        0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // int64 -4
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // uint64
        0x00, 0x00, 0x80, 0x3F,                         // float 1.0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, // double -2.0
    };
    EXPECT_EQ(Serialize(message), expected);

    std::vector<uint8_t> bytes = expected;
    bytes[0] = 0x7F; // any non-zero byte reads as true
    AllKinds back;
    // Cleared before reading, because the defaults equal the expected values and would pass even
    // if nothing were read.
    back.b = false;
    back.c = 0;
    back.u64 = 0;
    back.d = 0;
    // FromData returns the number of bytes consumed, here all 44.
    ASSERT_EQ(back.FromData(bytes, static_cast<int64_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
    EXPECT_TRUE(back.b);
    EXPECT_EQ(back.c, u'\u4E2D');
    EXPECT_EQ(back.i16, -2);
    EXPECT_EQ(back.u32, 0x89ABCDEFu);
    EXPECT_EQ(back.i64, -4);
    EXPECT_EQ(back.u64, 0x0102030405060708ull);
    EXPECT_EQ(back.f, 1.0f);
    EXPECT_EQ(back.d, -2.0);
}

TEST(VPacketBase, ReadingMoreThanTheMessageHoldsLogsTheLengthMismatch) {
    codectest::CodecLogCapture logs;
    // Only the 5 belongs to the message; the two zeros are surplus that the stated length of 3
    // includes.
    std::vector<uint8_t> bytes{5, 0, 0};
    auto message = Packet::Deserialize<CMD_GW_S_ResultBind2>(bytes, 3);
    ASSERT_TRUE(message) << "the object is still returned";
    EXPECT_EQ(message->eError, GatewayErrorType::GatewayErrorType_ExistSocket);
    // The line ends with the stated length and then the bytes really consumed, 3 against 1.
    EXPECT_EQ(logs.Errors(),
              std::vector<std::string>{"[net]解包出错:NXBasic.Net.CMD_GW_S_ResultBind2（长度不对应）:3|1"});
}

TEST(VPacketBase, CharacterArrayIsWrittenWholeNotUpToTheTerminator) {
    CharArray message;
    EXPECT_EQ(Serialize(message), (std::vector<uint8_t>{0x61, 0, 0x62, 0, 0, 0, 0, 0}));
}

TEST(VPacketBase, TwoDimensionalArrayIsWrittenRowByRow) {
    Bytes2D message;
    for (size_t r = 0; r < 2; ++r)
        for (size_t c = 0; c < 3; ++c)
            message.grid(r, c) = static_cast<uint8_t>(r * 16 + c);
    std::vector<uint8_t> bytes = Serialize(message);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x01, 0x02, 0x10, 0x11, 0x12}));
    // The bytes hold no dimensions, so the receiving grid must already be 2 by 3.
    Bytes2D back;
    back.FromData(bytes, 6);
    EXPECT_EQ(back.grid, message.grid);
}

TEST(VPacketBase, NestedMessageIsWrittenInPlace) {
    Outer outer;
    std::vector<uint8_t> bytes = Serialize(outer);
    // The key fills bytes 1 to 10 with no header or length of its own, and 0xBEEF follows as EF
    // BE.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xA1, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0xEF, 0xBE}));
    Outer back;
    back.key = ClientConnectKey();
    back.head = 0;
    back.tail = 0;
    EXPECT_EQ(back.FromData(bytes, 13), 13);
    EXPECT_EQ(back.key, ClientConnectKey(1, 2, 3));
    EXPECT_EQ(back.tail, 0xBEEF);
}

// A message written or read in place inside another is, afterwards, a message of its own again.
TEST(VPacketBase, MessageOnceNestedIsWrittenAndReadOnItsOwnFromTheStart) {
    Outer outer;
    std::vector<uint8_t> nested = Serialize(outer);
    // Inside outer the key was written from offset 1. On its own it must begin at 0 again and give
    // just its 10 bytes.
    EXPECT_EQ(Serialize(outer.key), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0}));

    Outer back;
    ASSERT_EQ(back.FromData(nested, 13), 13);
    // Differs from the nested key (1, 2, 3), so values left over from the first read would show.
    std::vector<uint8_t> alone{9, 0, 0, 0, 8, 0, 0, 0, 7, 0};
    EXPECT_EQ(back.key.FromData(alone, 10), 10);
    EXPECT_EQ(back.key, ClientConnectKey(9, 8, 7));
}

TEST(VPacketBase, RefusedKindsAreSkippedWithTheirKindName) {
    codectest::CodecLogCapture logs;
    WithRefused message;
    EXPECT_EQ(Serialize(message), std::vector<uint8_t>{9});
    // A refused field logs one line and takes no room, and the walk carries on to the next field.
    // Writing logs "DataPacket", reading "DataPacketed".
    EXPECT_EQ(logs.Errors(), (std::vector<std::string>{"[net]DataPacket no type: SByte",
                                                       "[net]DataPacket no type: String"}));
    logs.Clear();
    WithRefused back;
    back.after = 0;
    // The single input byte goes to after, as the two refused fields consume nothing on reading
    // either.
    EXPECT_EQ(back.FromData(std::vector<uint8_t>{4}, 1), 1);
    EXPECT_EQ(back.after, 4);
    EXPECT_EQ(logs.Errors(), (std::vector<std::string>{"[net]DataPacketed no type: SByte",
                                                       "[net]DataPacketed no type: String"}));
}

TEST(VPacketBase, AbsentFieldStopsTheWalkAndByteArrayReportsFailure) {
    codectest::CodecLogCapture logs;
    Optional message;
    std::array<uint8_t, 32> buffer{};
    // Starts at -1 so that the 0 checked below must have been set by ToData.
    int64_t size = -1;
    EXPECT_EQ(message.ToData(buffer, size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(message.ByteArray());
    std::string absent = "[net]fieldValue == null:" + message.ToString() + ",nKey";
    // The absent line appears twice because ToData and ByteArray each walk the fields; the last
    // line is added by ByteArray when it gets no data.
    EXPECT_EQ(logs.Errors(), (std::vector<std::string>{absent, absent, "[NoName]data erro"}));
    message.nKey = std::make_unique<ClientConnectKey>(4, 5, 6);
    EXPECT_EQ(Serialize(message).size(), 12u);
}

// The nested walk stops at its absent field and gives 0 bytes; the parent logs that and goes on from where
// the nested message began, in both directions.
TEST(VPacketBase, NestedMessageThatWritesNothingIsReportedAndTheParentGoesOn) {
    codectest::CodecLogCapture logs;
    WithIncomplete message;
    // Nothing of inner stays in the output, not even its field first: tail lands at offset 1,
    // right behind head.
    EXPECT_EQ(Serialize(message), (std::vector<uint8_t>{0xA1, 0xB2}));
    std::string absent = "[net]fieldValue == null:" + message.inner.ToString() + ",nKey";
    EXPECT_EQ(logs.Errors(), (std::vector<std::string>{absent, "[net]DataPacket Error"}));

    logs.Clear();
    WithIncomplete back;
    back.head = back.tail = 0;
    // inner begins at offset 1 and gives up at its null key, so tail is read from offset 1 too and
    // gets 0x22.
    EXPECT_EQ(back.FromData(std::vector<uint8_t>{0x11, 0x22}, 2), 2);
    EXPECT_EQ(back.head, 0x11);
    EXPECT_EQ(back.tail, 0x22);
    // Reading logs just the absent field, without the "DataPacket Error" line that writing adds.
    EXPECT_EQ(logs.Errors(), std::vector<std::string>{absent});
}

TEST(VPacketBase, MissingArrayElementsAreCreatedWhenRead) {
    KeyList source;
    source.keys[0] = std::make_unique<ClientConnectKey>(1, 2, 3);
    source.keys[1] = std::make_unique<ClientConnectKey>(4, 5, 6);
    std::vector<uint8_t> bytes = Serialize(source);
    ASSERT_EQ(bytes.size(), 20u);
    // The new KeyList has two null slots. Unlike a single null field, which ends the walk, a null
    // array element is created on reading and then filled.
    auto back = Packet::Deserialize<KeyList>(bytes);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->keys[1]);
    EXPECT_EQ(*back->keys[1], ClientConnectKey(4, 5, 6));
}

// Input from the network may be shorter than the message: nothing past it is read and the read fails.
TEST(VPacketBase, TruncatedInputIsRejected) {
    codectest::CodecLogCapture logs;
    // The error takes byte 0 and the first id bytes 1 to 4. The second id needs 4 bytes from
    // offset 5, but only 3 are left, hence "5,4" in the log.
    std::vector<uint8_t> bytes{0, 1, 0, 0, 0, 2, 0, 0}; // a bind result missing its last byte
    EXPECT_FALSE(Packet::Deserialize<CMD_GW_S_ResultBind3>(bytes));
    EXPECT_EQ(logs.Errors(), std::vector<std::string>{
                                 "[net]DataPacketed buffer too short:NXBasic.Net.CMD_GW_S_ResultBind3,5,4"});
    logs.Clear();
    // Empty input is refused in the same way, with a single log line.
    EXPECT_FALSE(Packet::Deserialize<CMD_GW_C_Register2>(std::span<const uint8_t>()));
    EXPECT_EQ(logs.Errors().size(), 1u);
}

TEST(VPacketBase, WriterThatRunsOutOfRoomFails) {
    codectest::CodecLogCapture logs;
    Outer outer;
    // Outer needs 13 bytes. The second id of the key would take offsets 5 to 8, and the last index
    // here is 7.
    std::array<uint8_t, 8> small{};
    int64_t size = 0;
    // Running out of room inside the nested key fails the whole write; the parent does not go on
    // to tail as it does after an absent field.
    EXPECT_EQ(outer.ToData(small, size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(logs.Errors(),
              std::vector<std::string>{"[net]DataPacket buffer too small:NXBasic.Net.ClientConnectKey,5,4"});
}

TEST(VPacketBase, ArrayShorterThanRequestedIsSkipped) {
    codectest::CodecLogCapture logs;
    HandWritten m;
    std::array<uint8_t, 16> buffer{};
    m.Reset(buffer, 0);
    std::vector<uint8_t> two{1, 2};
    // Asking for 5 elements of 2 writes nothing at all rather than the 2 that exist, so the offset
    // stays at 0.
    m.ArrayPacket(two, 5);
    Array2D<uint16_t> grid(2, 2);
    m.ArrayPacket(grid, 2, 3);
    EXPECT_EQ(m.Offset(), 0);
    // Asking for fewer elements than the array holds is allowed and writes just that many.
    m.ArrayPacket(two, 1);
    EXPECT_EQ(m.Offset(), 1);
    EXPECT_EQ(logs.Errors(), (std::vector<std::string>{"[net]数组实际长度不够:System.Byte[],2,5",
                                                       "[net]数组实际长度不够:System.UInt16[,],2,3"}));
}

TEST(VPacketBase, StringRoutinesStopAfterTheTerminator) {
    codectest::CodecLogCapture logs;
    HandWritten m;
    std::array<uint8_t, 32> buffer{};
    m.Reset(buffer, 32);
    std::array<char16_t, 5> chars{u'h', u'i', 0, u'x', u'y'};
    m.StringPacket(chars);
    // Two letters and the terminator make 3 units of 2 bytes; x and y behind the terminator are
    // not written.
    EXPECT_EQ(m.Offset(), 6);
    std::array<uint8_t, 3> text{'o', 'k', 0};
    m.AStringPacket(text);
    EXPECT_EQ(m.Offset(), 9);
    EXPECT_TRUE(logs.Errors().empty());

    std::array<uint8_t, 2> noEnd{'n', 'o'};
    m.AStringPacket(noEnd);
    // Without a terminator both bytes are still written, 9 + 2 = 11, and the missing end is only
    // logged.
    EXPECT_EQ(m.Offset(), 11);
    EXPECT_EQ(logs.Errors(), std::vector<std::string>{"[net]AStringPacket发现字符串无结尾字符"});

    HandWritten r;
    r.ResetReadOnly(buffer, 32);
    std::array<char16_t, 8> readChars{};
    r.StringPacketed(readChars);
    EXPECT_EQ(r.Offset(), 6);
    EXPECT_EQ(readChars[1], u'i');
    std::array<uint8_t, 8> readText{};
    r.AStringPacketed(readText);
    EXPECT_EQ(r.Offset(), 9);
    // The next byte to read is the 'n' at offset 9, which fills this one-element array before any
    // terminator turns up.
    std::array<uint8_t, 1> tooShort{};
    r.AStringPacketed(tooShort);
    EXPECT_EQ(logs.Errors().back(), "[net]AStringPacketed发现字符串无结尾字符");
}

TEST(VPacketBase, MaskedOperationsRunOnlyForGroupsInTheMask) {
    HandWritten m;
    std::array<uint8_t, 16> buffer{};
    m.Reset(buffer, 16);
    // Has to come after Reset, which sets the mask back to 0.
    m.nMask = 0b01;
    // 0b10 shares no bit with the mask 0b01, so nothing is written.
    m.DataPacketMask(uint16_t{7}, 0b10);
    EXPECT_EQ(m.Offset(), 0);
    // One common bit is enough: 0b11 and 0b01 share the lowest, so the 2 bytes go out.
    m.DataPacketMask(uint16_t{7}, 0b11);
    EXPECT_EQ(m.Offset(), 2);
    std::array<uint8_t, 3> bytes{1, 2, 3};
    m.ArrayPacketMask(bytes, 3, 0b10);
    m.ArrayPacketMask(bytes, 3, 0b01);
    EXPECT_EQ(m.Offset(), 5);
    m.Reset(buffer, 16);
    EXPECT_EQ(m.nMask, 0u) << "Reset clears the mask";
}

TEST(VPacketBase, GeneralFormWritesByTheGivenKind) {
    codectest::CodecLogCapture logs;
    HandWritten m;
    std::array<uint8_t, 16> buffer{};
    m.Reset(buffer, 16);
    // The kind decides the width, not the type of the argument: 300 is 0x012C and goes out as 2C
    // 01.
    m.DataPacket(PacketKind::UInt16, 300);
    // Only the low byte of 0x1FF is kept, which gives 0xFF.
    m.DataPacket(PacketKind::Byte, 0x1FF);
    m.DataPacket(PacketKind::Decimal, 1);
    EXPECT_EQ(m.Offset(), 3);
    EXPECT_EQ(buffer[0], 0x2C);
    EXPECT_EQ(buffer[1], 0x01);
    EXPECT_EQ(buffer[2], 0xFF);
    EXPECT_EQ(logs.Errors(), std::vector<std::string>{"[net]DataPacket no type: Decimal"});
    EXPECT_EQ(m.GOffset(), 3);
    // Returns the offset as it was and then moves on by one, whereas GOffset leaves it alone.
    EXPECT_EQ(m.AOffset(), 3);
    EXPECT_EQ(m.Offset(), 4);
}

struct GatewayLayout {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    std::unique_ptr<VPacketBase> (*make)();
    size_t size;
};

TEST(GatewayMessages, BodySizes) {
    const GatewayLayout table[] = {
        {"ClientConnectKey", [] { return std::unique_ptr<VPacketBase>(new ClientConnectKey()); }, 10},
        {"CMD_GW_C_Register2", [] { return std::unique_ptr<VPacketBase>(new CMD_GW_C_Register2()); }, 10},
        {"CMD_GW_S_ResultBind3", [] { return std::unique_ptr<VPacketBase>(new CMD_GW_S_ResultBind3()); }, 9},
        {"CMD_GW_S_ResultBind2", [] { return std::unique_ptr<VPacketBase>(new CMD_GW_S_ResultBind2()); }, 1},
        {"CMD_GW_S_ResultRegister3",
         [] { return std::unique_ptr<VPacketBase>(new CMD_GW_S_ResultRegister3()); }, 1},
        {"CMD_GW_S_ResultRegister2",
         [] { return std::unique_ptr<VPacketBase>(new CMD_GW_S_ResultRegister2()); }, 1},
        {"CMD_GW_S_CloseConnect3", [] { return std::unique_ptr<VPacketBase>(new CMD_GW_S_CloseConnect3()); },
         1},
        {"CMD_GW_S_CloseConnect2", [] { return std::unique_ptr<VPacketBase>(new CMD_GW_S_CloseConnect2()); },
         1},
    };
    for (const GatewayLayout& row : table) {
        auto message = row.make();
        std::array<uint8_t, 64> buffer{};
        int64_t size = 0;
        message->ToData(buffer, size);
        EXPECT_EQ(size, static_cast<int64_t>(row.size)) << row.name;
        // Gives the reader exactly the body size, so a message that reads more or less than it
        // writes fails here.
        EXPECT_EQ(message->FromData(std::span<const uint8_t>(buffer).first(row.size),
                                    static_cast<int64_t>(row.size)),
                  static_cast<int64_t>(row.size))
            << row.name;
    }
}

TEST(GatewayMessages, RegisterCarriesTheKeyInPlace) {
    CMD_GW_C_Register2 reg;
    reg.nKey = ClientConnectKey(0x01020304, 0x0A0B0C0D, 7);
    // The body is the key and nothing else, with the lowest byte of each number first: 0x01020304
    // becomes 4, 3, 2, 1.
    EXPECT_EQ(Serialize(reg), (std::vector<uint8_t>{4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 7, 0}));
    reg.nKey.Reset();
    EXPECT_EQ(reg.nKey, ClientConnectKey());
}

TEST(GatewayMessages, BindResultReadsErrorThenIds) {
    // Byte 0 is the error, bytes 1 to 4 the gateway id and bytes 5 to 8 the client id.
    std::vector<uint8_t> bytes{8, 0x11, 0, 0, 0, 0x22, 0, 0, 0};
    auto bind = Packet::Deserialize<CMD_GW_S_ResultBind3>(bytes);
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->eError, GatewayErrorType::GatewayErrorType_ConnectFull);
    EXPECT_EQ(bind->nIDSocketGateway3, 0x11u);
    EXPECT_EQ(bind->nIDSocketClient, 0x22u);
    CMD_GW_S_ResultBind3 copy = *bind;
    EXPECT_EQ(copy.nIDSocketClient, 0x22u);
}
