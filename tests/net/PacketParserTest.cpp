/*
 * Runs the frame parser in memory, with no sockets. SendHandle puts a four-byte header (kind,
 * check byte, 16-bit size with the low byte first) and the substituted body into the send buffer;
 * the bytes are moved to a peer's receive buffer, where RecvHandle decodes them and GetPacket
 * takes the body out. RecvHandle has to return true before GetPacket is called, and a waiting body
 * holds back the frames behind it until it is taken. Some tests write frames by hand instead, to
 * reach headers and check bytes that SendHandle would not produce.
 */
#include "net/PacketParser.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "CodecLogCapture.h"
#include "base/MemoryStream.h"
#include "net/CircularBuffer.h"
#include "net/Define.h"

using NXBasic::Common::MemoryStream;
using NXBasic::Net::ByteMap;
using NXBasic::Net::CircularBuffer;
using NXBasic::Net::Define;
using NXBasic::Net::PacketParser;
using NXBasic::Net::ParserSide;
using NXBasic::Net::ParserState;

namespace {

// One end of a connection: its two buffers, its body stream and its parser.
struct End {
    explicit End(ParserSide side) : parser(recv, send, body, side) {}
    CircularBuffer recv;
    CircularBuffer send;
    MemoryStream body;
    // Works directly on the three members above, so it stays declared last: members are
    // constructed in declaration order and destroyed in reverse.
    PacketParser parser;

    // Moves everything this end has framed into the other end's receive buffer.
    void DeliverTo(End& other) {
        std::vector<uint8_t> bytes(static_cast<size_t>(send.Length()));
        send.Read(bytes);
        other.recv.Write(bytes);
    }
    // Hands back the raw frame bytes, so a test can inspect them or feed them to a peer in pieces.
    std::vector<uint8_t> Framed() {
        std::vector<uint8_t> bytes(static_cast<size_t>(send.Length()));
        send.Read(bytes);
        return bytes;
    }
};

// The seed fixes the bytes, so a failure repeats on the next run; different seeds keep bodies
// distinguishable.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed = 7) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

MemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    stream.Write(bytes);
    return stream;
}

// A frame built by hand with the given header and the client's receive table applied backwards.
std::vector<uint8_t> ServerFrame(const std::vector<uint8_t>& plain, uint8_t kind, int checkDelta = 0) {
    // The server's send table is the inverse of the client's receive table, so a client parser can
    // decode what is built here.
    const ByteMap& send = PacketParser::SendByteMap(ParserSide::Server);
    uint8_t sum = 0;
    // The size counts the header too: a three-byte body gives 7, stored as 7, 0.
    std::vector<uint8_t> frame{kind, 0, static_cast<uint8_t>((plain.size() + 4) & 0xFF),
                               static_cast<uint8_t>((plain.size() + 4) >> 8)};
    for (uint8_t b : plain) {
        // The sum runs over the plain bytes, before substitution, because the receiver checks it
        // after decoding.
        sum = static_cast<uint8_t>(sum + b);
        frame.push_back((kind & Define::DK_MAPPED) ? send[b] : b);
    }
    // Plain sum plus check byte must be 0 modulo 256. For {1, 2, 3} the sum is 6 and the check
    // 250; a checkDelta of 1 makes it 251 and breaks the rule.
    frame[1] = static_cast<uint8_t>(-sum + checkDelta);
    return frame;
}

} // namespace

TEST(PacketParserTables, EverySideReceivesWhatItsPeerSends) {
    for (ParserSide side : {ParserSide::Client, ParserSide::Server}) {
        ParserSide peer = side == ParserSide::Client ? ParserSide::Server : ParserSide::Client;
        const ByteMap& send = PacketParser::SendByteMap(side);
        const ByteMap& peerRecv = PacketParser::RecvByteMap(peer);
        // Marks each output of the send table. Two inputs sharing an output would leave another
        // value unmarked, and the count would fall below 256.
        std::vector<bool> seen(256, false);
        for (int v = 0; v < 256; ++v) {
            EXPECT_EQ(peerRecv[send[v]], v);
            seen[send[v]] = true;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256) << "send table is not a permutation";
    }
    // Compares addresses, not contents: the two public tables must be the client's own tables, not
    // equal copies.
    EXPECT_EQ(&PacketParser::g_SendByteMap, &PacketParser::SendByteMap(ParserSide::Client));
    EXPECT_EQ(&PacketParser::g_RecvByteMap, &PacketParser::RecvByteMap(ParserSide::Client));
    // The two directions scramble differently, so a frame echoed back unchanged does not decode.
    EXPECT_NE(PacketParser::g_SendByteMap, PacketParser::SendByteMap(ParserSide::Server));
}

TEST(PacketParser, RoundTripBothDirections) {
    End client(ParserSide::Client), server(ParserSide::Server);
    std::vector<uint8_t> up = Pattern(1000, 1), down = Pattern(77, 2);

    MemoryStream upStream = StreamOf(up);
    EXPECT_TRUE(client.parser.SendHandle(upStream));
    EXPECT_EQ(upStream.ToArray(), up) << "the caller's stream is left as it was";
    client.DeliverTo(server);
    ASSERT_TRUE(server.parser.RecvHandle());
    // GetPacket hands over the body rewound to its start and clears the waiting flag, which is why
    // IsOK is false afterwards.
    MemoryStream& got = server.parser.GetPacket();
    EXPECT_EQ(got.ToArray(), up);
    EXPECT_EQ(got.Position(), 0);
    EXPECT_FALSE(server.parser.IsOK());

    server.parser.SendHandle(StreamOf(down));
    server.DeliverTo(client);
    ASSERT_TRUE(client.parser.RecvHandle());
    EXPECT_EQ(client.parser.GetPacket().ToArray(), down);
}

TEST(PacketParser, FrameHeaderLayout) {
    End client(ParserSide::Client);
    std::vector<uint8_t> body{1, 2, 3, 250};
    client.parser.SendHandle(StreamOf(body));
    std::vector<uint8_t> frame = client.Framed();
    ASSERT_EQ(frame.size(), 8u);
    EXPECT_EQ(frame[0], Define::DK_MAPPED);
    // The plain bytes add up to 256, so the check byte wraps to 0 even though the body is not
    // empty.
    EXPECT_EQ(frame[1], static_cast<uint8_t>(-(1 + 2 + 3 + 250)));
    EXPECT_EQ(frame[2], 8);
    EXPECT_EQ(frame[3], 0);
    for (size_t i = 0; i < body.size(); ++i)
        EXPECT_EQ(frame[4 + i], PacketParser::g_SendByteMap[body[i]]);
    // After a send, SendInfo still holds the header of the frame just queued.
    EXPECT_EQ(client.parser.SendInfo().wPacketSize, 8);
}

TEST(PacketParser, LargestBodyFillsTheSixteenBitSize) {
    End client(ParserSide::Client), server(ParserSide::Server);
    // 65531 body bytes plus the 4 header bytes make 65535, the largest value the size field can
    // hold.
    std::vector<uint8_t> body = Pattern(65531);
    client.parser.SendHandle(StreamOf(body));
    EXPECT_EQ(client.send.Length(), 65535);
    EXPECT_EQ(client.parser.SendInfo().wPacketSize, 65535);
    client.DeliverTo(server);
    ASSERT_TRUE(server.parser.RecvHandle());
    EXPECT_EQ(server.parser.GetPacket().ToArray(), body);
}

TEST(PacketParser, BodyOneByteTooLargeIsRefusedAndNothingQueued) {
    End client(ParserSide::Client);
    try {
        client.parser.SendHandle(StreamOf(Pattern(65532)));
        // Without this line the test would pass silently if SendHandle accepted the body.
        FAIL() << "expected an exception";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "send packet too large: 65532");
    }
    // The refusal must come before anything is written; a stray header here would be read as the
    // start of the next frame.
    EXPECT_EQ(client.send.Length(), 0);
}

TEST(PacketParser, EmptyBodyHasCheckZero) {
    End client(ParserSide::Client), server(ParserSide::Server);
    client.parser.SendHandle(MemoryStream());
    std::vector<uint8_t> frame = client.Framed();
    EXPECT_EQ(frame, (std::vector<uint8_t>{Define::DK_MAPPED, 0, 4, 0}));
    server.recv.Write(frame);
    ASSERT_TRUE(server.parser.RecvHandle());
    // RecvHandle returns true for an empty body as well, so true means that a frame arrived, not
    // that there are bytes to read.
    EXPECT_EQ(server.parser.GetPacket().Length(), 0);

    codectest::CodecLogCapture logs;
    // An empty body sums to 0, so a check byte of 1 cannot cancel it and the frame is refused.
    server.recv.Write(std::vector<uint8_t>{Define::DK_MAPPED, 1, 4, 0});
    EXPECT_FALSE(server.parser.RecvHandle());
    EXPECT_TRUE(logs.HasError("[net]UnmapperBuffer error cbDataKind:1 cbCheckCode:1 wPacketSize0"));
}

TEST(PacketParser, UnmappedFrameIsTakenAsItIsWhateverItsCheck) {
    End client(ParserSide::Client);
    std::vector<uint8_t> plain{9, 8, 7};
    // Kind 0 lacks the DK_MAPPED bit, so the bytes travel unsubstituted. The plain sum is 24 and
    // the check byte 31, which do not cancel, yet the frame is accepted.
    client.recv.Write(ServerFrame(plain, 0, 55));
    ASSERT_TRUE(client.parser.RecvHandle());
    EXPECT_EQ(client.parser.GetPacket().ToArray(), plain);
}

TEST(PacketParser, BadChecksumDropsTheBodyAndTheNextFrameWaitsForTheNextCall) {
    codectest::CodecLogCapture logs;
    End client(ParserSide::Client);
    std::vector<uint8_t> bad = ServerFrame({1, 2, 3}, Define::DK_MAPPED, 1);
    std::vector<uint8_t> good = ServerFrame({4, 5}, Define::DK_MAPPED);
    bad.insert(bad.end(), good.begin(), good.end());
    client.recv.Write(bad);

    // False does not mean the receive buffer is empty: the good frame is already in it, and the
    // parser is back at the header stage, ready to read it on the next call.
    EXPECT_FALSE(client.parser.RecvHandle());
    EXPECT_EQ(client.parser.State(), ParserState::PacketSize);
    ASSERT_EQ(logs.Errors().size(), 1u);
    // The logged check byte is 251. The logged size is the 3 body bytes, although the header of
    // this frame says 7.
    EXPECT_EQ(logs.Errors()[0],
              engine::Format("[net]UnmapperBuffer error cbDataKind:1 cbCheckCode:{0} wPacketSize3",
                             static_cast<uint8_t>(-(1 + 2 + 3) + 1)));
    ASSERT_TRUE(client.parser.RecvHandle());
    EXPECT_EQ(client.parser.GetPacket().ToArray(), (std::vector<uint8_t>{4, 5}));
}

TEST(PacketParser, SizeBelowHeaderCannotBeParsed) {
    for (uint8_t size : {0, 1, 3}) {
        // A new End for each size, so no round depends on the state an earlier exception left
        // behind.
        End client(ParserSide::Client);
        client.recv.Write(std::vector<uint8_t>{Define::DK_MAPPED, 0, size, 0, 1, 2, 3});
        try {
            // A size under 4 would not even cover the header, so the end of the frame cannot be
            // found. That is an exception, unlike a bad check byte, where the frame can be skipped
            // and reading goes on.
            client.parser.RecvHandle();
            FAIL() << "expected an exception for size " << int(size);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "recv packet size error: " + std::to_string(size));
        }
    }
}

TEST(PacketParser, WaitsForAFrameSplitOverManyWrites) {
    End client(ParserSide::Client), server(ParserSide::Server);
    std::vector<uint8_t> body = Pattern(20000);
    client.parser.SendHandle(StreamOf(body));
    std::vector<uint8_t> frame = client.Framed();

    std::mt19937 rng(5);
    size_t at = 0;
    int calls = 0;
    while (at < frame.size()) {
        // Pieces are 1 to 700 bytes, cut to what remains, so the 20004-byte frame needs at least
        // 29 calls.
        size_t n = std::min<size_t>(frame.size() - at, 1 + rng() % 700);
        server.recv.Write(std::span<const uint8_t>(frame).subspan(at, n));
        at += n;
        bool done = server.parser.RecvHandle();
        ++calls;
        ASSERT_EQ(done, at == frame.size()) << "after " << at << " bytes";
        if (at < frame.size()) {
            // Once four bytes have arrived the header is parsed and remembered, and later calls
            // wait only for the body.
            EXPECT_EQ(server.parser.State(), at >= 4 ? ParserState::PacketBody : ParserState::PacketSize);
        }
    }
    EXPECT_GT(calls, 10);
    EXPECT_EQ(server.parser.GetPacket().ToArray(), body);
}

TEST(PacketParser, ManyFramesInOneWriteComeOutOneByOneInOrder) {
    End client(ParserSide::Client), server(ParserSide::Server);
    std::vector<std::vector<uint8_t>> bodies;
    for (size_t i = 0; i < 50; ++i) {
        // Lengths go from 0 to 1813 in steps of 37, so the first frame has an empty body.
        bodies.push_back(Pattern(i * 37 % 3000, static_cast<uint32_t>(i)));
        client.parser.SendHandle(StreamOf(bodies.back()));
    }
    client.DeliverTo(server);
    for (const auto& body : bodies) {
        ASSERT_TRUE(server.parser.RecvHandle());
        // A second call must not move on to the next frame, or the body not yet taken would be
        // lost.
        ASSERT_TRUE(server.parser.RecvHandle()) << "a waiting body is reported until it is taken";
        EXPECT_EQ(server.parser.GetPacket().ToArray(), body);
    }
    EXPECT_FALSE(server.parser.RecvHandle());
    // Every frame was consumed to its last byte; a leftover would shift the next header.
    EXPECT_EQ(server.recv.Length(), 0);
}

TEST(PacketParser, ClearForgetsAWaitingBodyAndTheHeaderState) {
    End client(ParserSide::Client);
    client.recv.Write(ServerFrame({1}, Define::DK_MAPPED));
    ASSERT_TRUE(client.parser.RecvHandle());
    // Clear is called while a body is still waiting, so a parser used again afterwards starts at a
    // header instead of handing out the old body.
    client.parser.Clear();
    EXPECT_FALSE(client.parser.IsOK());
    EXPECT_EQ(client.parser.State(), ParserState::PacketSize);
}

TEST(PacketParserMapping, SubstitutionRoundTripAndChecksum) {
    // Many lengths lie just beside 8, 16 and 2048, where a loop working in blocks could mishandle
    // the tail; 0 and 65531 are the smallest and largest bodies.
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 2047u, 2048u, 2049u, 4096u, 16384u, 65531u}) {
        std::vector<uint8_t> plain = Pattern(n, static_cast<uint32_t>(n));
        std::vector<uint8_t> bytes = plain;
        PacketParser::HeadInfo head;
        // Substitutes the bytes in place and sets the kind bit and check byte in head, which
        // UnmapperBuffer needs below.
        PacketParser::MapperBuffer(bytes, head, PacketParser::SendByteMap(ParserSide::Server));
        EXPECT_EQ(head.cbDataKind & Define::DK_MAPPED, Define::DK_MAPPED);
        uint8_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            sum = static_cast<uint8_t>(sum + plain[i]);
            ASSERT_EQ(bytes[i], PacketParser::SendByteMap(ParserSide::Server)[plain[i]])
                << "n " << n << " at " << i;
        }
        EXPECT_EQ(static_cast<uint8_t>(sum + head.cbCheckCode), 0) << "n " << n;
        // No table is passed, and the bytes were mapped with the server's send table, so the
        // default decodes as a client does.
        EXPECT_TRUE(PacketParser::UnmapperBuffer(bytes, head)) << "n " << n;
        EXPECT_EQ(bytes, plain);
    }
}

TEST(PacketParserMapping, FrameIsUnreadableWithTheWrongSidesTable) {
    End client(ParserSide::Client), otherClient(ParserSide::Client);
    // The wrong table is noticed only through the check byte. With eight bits, about one wrongly
    // decoded body in 256 would still pass, so the fixed seed matters: it keeps the outcome the
    // same on each run.
    client.parser.SendHandle(StreamOf(Pattern(64)));
    client.DeliverTo(otherClient); // a client cannot read a client's frames
    codectest::CodecLogCapture logs;
    EXPECT_FALSE(otherClient.parser.RecvHandle());
    EXPECT_EQ(logs.Errors().size(), 1u);
}
